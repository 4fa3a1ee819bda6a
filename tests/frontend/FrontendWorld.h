#pragma once
// A running engine for the front-end screens: a fresh data folder (settings store and
// preferences), a recording advertising service, and a build list of empty scenes in the
// game's order, so scene changes can be seen by name and build index.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFixture.h"
#include "TempDir.h"
#include "frontend/FrontendComponents.h"
#include "missions/GameManager.h"
#include "persistence/Preferences.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/LocalAdvertising.h"
#include "platform/ui/UiComponents.h"

namespace skyswing::test {

// A fresh run of the game on one data folder: what survives is only what is on disk.
inline void NewRun() {
  sky::Preferences::DiscardInstance();
  sky::SettingsStore::CloseInstance();
  GameManager::Instance() = GameManager{};
}

class DataFolder {
 public:
  DataFolder() {
    NewRun();
    sky::Application::SetPersistentDataPath(dir.path().string());
  }
  ~DataFolder() {
    NewRun();
    sky::Application::ResetPersistentDataPath();
  }
  sky::test::TempDir dir;
};

struct FrontendWorld : sky::test::EngineFixture {
  // The build list the front end's loads are checked against (scene files are empty).
  static constexpr const char* kBuild[] = {"Tap_to_play", "MainMenu", "BusSelection", "LevelSelect",
                                           "MyGamePlay", "IndoorScene"};

  explicit FrontendWorld(int startIndex = 0) {
    sky::RegisterUiComponents();
    RegisterFrontendComponents();
    auto ads = std::make_unique<sky::LocalAdvertising>();
    this->ads = ads.get();
    sky::Advertising::Install(std::move(ads));
    std::vector<sky::SceneEntry> list;
    for (const char* name : kBuild) list.push_back({name, std::string(SKY_TEST_DATA_DIR) + "/Empty.json"});
    engine().scenes().SetBuildList(std::move(list));
    engine().scenes().SetDeterministic(true);
    EXPECT_TRUE(engine().scenes().LoadNow(startIndex));
    engine().AddModule(std::make_unique<sky::Input>());
    sky::Input::SetScreenSize(1920, 1080);
    sky::Application::SetHeadless(true);
  }
  ~FrontendWorld() {
    sky::Advertising::Install(nullptr);
    sky::Application::SetPlatform(sky::RuntimePlatform::Editor);
    sky::Input::Script().SetBackKey(false);
  }

  int sceneIndex() { return scene().buildIndex(); }
  const std::string& sceneName() { return scene().name(); }
  static sky::SettingsStore& store() { return sky::SettingsStore::Instance(); }

  // Presses the back key for one frame.
  void PressBack() {
    sky::Input::Script().SetBackKey(true);
    Frames(1);
    sky::Input::Script().SetBackKey(false);
    Frames(1);
  }

  sky::LocalAdvertising* ads = nullptr;
};

}  // namespace skyswing::test
