#pragma once
// The level select. Levels beyond the player's progress are locked (when Locked is set);
// a level button shows the loading screen at once, waits 5 s, then loads its gameplay
// scene in the background with the bar following the load (shown full from 0.9, where a
// background load waits to be switched in). The back key returns to the main menu.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneLoadOperation.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace skyswing {

class LevelSelect : public sky::Component {
 public:
  static constexpr float kAdWaitSeconds = 5;          // loading screen before the load starts
  static constexpr float kFullBarProgress = 0.9f;     // a background load waits here to be switched in
  static constexpr const char* kOutdoorScene = "MyGamePlay";
  static constexpr const char* kIndoorScene = "IndoorScene";

  sky::Handle<sky::SceneObject> Load_Screen;
  bool Locked = true;
  std::vector<sky::Handle<sky::Button>> LevelButtons;  // button 0 is level 1
  sky::Handle<sky::Slider> FillBar;

  void OnFirstFrame() override;
  void OnFrame() override;

  void LevelStatus();
  // The bar during a background load: the load's progress, full from 0.9 on.
  void ShowLoadProgress(float progress);
  bool loading() const { return static_cast<bool>(async); }
  void PlayLevel(int level);
  void PlayLevelIndoor(int level);
  void BackBtn();
  void GameQuit();

  static void Describe(sky::ComponentType<LevelSelect>& t);

 private:
  void StartLevel(int level, std::string sceneName);
  sky::Routine AdWait(std::string sceneName);
  sky::Routine LevelStart(std::string sceneName);

  std::shared_ptr<sky::SceneLoadOperation> async;
};

}  // namespace skyswing
