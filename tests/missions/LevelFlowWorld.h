#pragma once
// A gameplay scene in a line, for the level manager and the mission objects: the real
// GameController template (manager, panels, sounds) over a few plain objects, with the
// settings store in a fresh folder and the shared state of a new run.
#include <gtest/gtest.h>

#include <string>

#include "DataFolder.h"
#include "EngineFixture.h"
#include "GameStartup.h"
#include "missions/GameManager.h"
#include "missions/LevelManager.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/LocalGameServices.h"
#include "platform/ui/Text.h"

namespace skyswing::test {

class LevelFlowTest : public sky::test::DataFolderTest {
 protected:
  LevelFlowTest() {
    skyswing::RegisterAllComponents();
    GameManager& game = GameManager::Instance();
    game = GameManager();
    sky::Time::SetTimeScale(1);
    sky::AudioListener::SetPause(false);
    sky::Application::SetNetworkReachableOverride(true);
    sky::Application::SetPlatform(sky::RuntimePlatform::Editor);
    // Reports asked for by an earlier test must not be answered into this one.
    sky::GameServices::Install(std::make_unique<sky::LocalGameServices>());
  }
  ~LevelFlowTest() override {
    sky::Time::SetTimeScale(1);
    sky::AudioListener::SetPause(false);
    sky::Application::SetNetworkReachableOverride(std::nullopt);
    sky::Application::SetPlatform(sky::RuntimePlatform::Editor);
    GameManager::Instance() = GameManager();
  }

  // Builds the scene: `objects` are extra scene objects (JSON array items, comma
  // separated), `levels` the manager's Levels list.
  void Build(const std::string& objects, const std::string& levels, int startLevel = 1) {
    const std::string text = R"({"objects": [
      {"name": "Hero", "tag": "Player"},
      {"name": "City", "active": false},
      )" + objects + R"(,
      {"name": "GameController", "template": "missions/GameController.json",
       "components": [{"type": "LevelManager", "fields": {
         "PlayerMain": {"object": "Hero"}, "environmnt": {"object": "City"},
         "StartLevel": )" + std::to_string(startLevel) + R"(, "Levels": )" + levels + R"(}}]}]})";
    auto doc = sky::SceneFile::Parse(text, "level flow test");
    ASSERT_TRUE(doc) << doc.error();
    sky::Status built = sky::SceneFile::Build(world.scene(), *doc, "level flow test");
    ASSERT_TRUE(built) << built.error();
    manager = world.scene().Find("GameController")->GetComponent<LevelManager>();
    ASSERT_NE(manager, nullptr);
  }

  // The object at path, active or not; nullptr when there is none.
  sky::SceneObject* Find(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (const auto& root : world.scene().roots()) {
      if (root->name() != first) continue;
      if (slash == std::string::npos) return root.get();
      if (sky::Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }
  bool Shown(const std::string& panel) {
    sky::SceneObject* o = Find("GameController/Level Interface/" + panel);
    return o != nullptr && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& path) {
    sky::SceneObject* o = Find("GameController/Level Interface/" + path);
    auto* t = o ? o->GetComponent<sky::Text>() : nullptr;
    return t ? t->text : "<no text>";
  }
  bool Active(const std::string& path) {
    sky::SceneObject* o = Find(path);
    return o != nullptr && o->activeInHierarchy();
  }
  // Runs frames of 1/60 s of real time until `seconds` of it have passed.
  void Run(float seconds) { world.RunFor(seconds); }

  sky::test::EngineFixture world;
  LevelManager* manager = nullptr;
};

}  // namespace skyswing::test
