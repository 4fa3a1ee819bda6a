#pragma once
// The tutorial of level 1: messages shown one at a time, each dismissed by the action it
// asks for (the controls call ShowInstruction with the message's number). A dismissal out
// of order, or during the second between two messages, is ignored. After the last one the
// level check is made.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class GameTutorial : public sky::Component {
 public:
  static constexpr float kGap = 1;  // s of game time between a dismissal and the next message
  static constexpr const char* kControllerTag = "GameController";

  std::vector<sky::Handle<sky::SceneObject>> Instruction;  // message k is entry k - 1
  sky::Handle<sky::SceneObject> MsgPanel;

  void ShowInstruction(int count);
  bool waitingForDismissal() const { return nextMsg; }
  int nextDismissal() const { return x; }

  void OnFirstFrame() override;

  static void Describe(sky::ComponentType<GameTutorial>& t);

 private:
  sky::Routine ShowNextMsg(int x);
  void SetMessageActive(int entry, bool active);

  bool nextMsg = false;
  int x = 0;
};

}  // namespace skyswing
