#pragma once
// Pauses a level in play when the game loses the window's focus or goes to the
// background (a call comes in, the player switches window): the level manager's
// PauseGame, with the pause panel shown. Nothing resumes by itself: the player comes back
// to the pause panel and resumes when ready. A game already frozen by a panel (briefing,
// message, dialogue, pause, results) or leaving the scene is left as it is.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class PauseOnFocusLoss : public sky::Component {
 public:
  sky::Handle<sky::SceneObject> pausePanel;

  // True when a pause now would stop running play.
  bool LevelInPlay() const;
  void PauseNow();

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override { OnDeactivate(); }

  static void Describe(sky::ComponentType<PauseOnFocusLoss>& t);

 private:
  int listenerId_ = 0;
};

}  // namespace skyswing
