#pragma once
// The main menu. Its first frame puts the game back in its running state (60 frames a
// second, time flowing, sound on, no large banner); on Android the back key opens the
// exit panel.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class MainMenu : public sky::Component {
 public:
  static constexpr int kMenuFrameRate = 60;  // frames per second

  sky::Handle<sky::SceneObject> ExitDialog;  // the exit panel, inactive until the back key

  void OnFirstFrame() override;
  void OnFrame() override;

  void PlayBtn();
  void Exit();
  void MoreFunBtn();
  void ShowPrivacyPolicy();
  void OnShowLeaderBoard() {}

  static void Describe(sky::ComponentType<MainMenu>& t);
};

}  // namespace skyswing
