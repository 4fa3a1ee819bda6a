/*
 * Starts the game for a test, then lets the test drive it by alternating clicks or scene loads
 * with stretches of simulated time. Frames advance only through RunFor, which Click also calls
 * after a press. Preferences, settings and the game manager belong to the process, so one run must
 * end before the next is built.
 */
#pragma once
// One run of the game on a data folder that outlives it: the real start-up, scenes and
// bindings from content/, a window on the offscreen driver, the start screen loaded.
// Controls are clicked by their scene paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameStartup.h"
#include "missions/GameManager.h"
#include "persistence/Preferences.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/automation/RunnerOptions.h"
#include "platform/core/Content.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"

namespace skyswing::test {

constexpr float kFrame = 1.0f / 60.0f;

class PlayedGame {
 public:
  // The shared instances are dropped first, so that start-up reads this data folder and not what
  // an earlier run held in memory.
  explicit PlayedGame(const std::string& dataDir) {
    sky::Preferences::DiscardInstance();
    sky::SettingsStore::CloseInstance();
    skyswing::GameManager::Instance() = skyswing::GameManager{};
    EXPECT_TRUE(skyswing::LoadProject());
    sky::Content::SetRoot(SKY_TEST_CONTENT_DIR);
    skyswing::RegisterAllComponents();
    sky::RunnerOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    skyswing::ApplyPlatformOptions(o);
    EXPECT_TRUE(engine.scenes().LoadBuildList("scenes/build.json"));
    sky::Status modules = skyswing::AddEngineModules(engine, o);
    EXPECT_TRUE(modules) << modules.error();
    engine.scenes().SetDeterministic(true);
    EXPECT_TRUE(engine.scenes().LoadNow(0));
  }
  ~PlayedGame() {
    sky::Preferences::DiscardInstance();
    sky::SettingsStore::CloseInstance();
    sky::Application::ResetPersistentDataPath();
  }
  // Rounds to whole frames: 0.1 s is 6 frames, 5.1 s is 306, and under half a frame runs none.
  void RunFor(float seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i) engine.RunFrame(kFrame);
  }
  // The object at a path from a root, hidden ones included.
  sky::SceneObject* Object(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    sky::SceneObject* o = nullptr;
    for (const auto& r : engine.scene().roots())
      if (r->name() == root) {
        sky::Transform* t = slash == std::string::npos ? &r->transform() : r->transform().Find(path.substr(slash + 1));
        o = t ? &t->gameObject() : nullptr;
      }
    // A miss marks the test failed but still returns null, so callers must check before using the
    // result.
    EXPECT_NE(o, nullptr) << path << " in " << engine.scene().name();
    return o;
  }
  // Refuses hidden or disabled buttons, which a player couldn't press. A failed ASSERT leaves only
  // this method; the test itself goes on.
  void Click(const std::string& path) {
    sky::SceneObject* o = Object(path);
    ASSERT_NE(o, nullptr);
    auto* button = o->GetComponent<sky::Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy() && button->interactable) << path << " cannot be pressed";
    button->Click();
    RunFor(0.1f);
  }
  std::string Scene() { return engine.scene().name(); }

  sky::Engine engine;
};

}  // namespace skyswing::test
