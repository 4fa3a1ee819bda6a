#pragma once
// The controls of the tutorial: each message of the tutorial asks for one action (a
// button pressed, or a stick pushed), and doing it dismisses the message through
// GameTutorial::ShowInstruction with the message's number. Nothing is dismissed while a
// panel of the level is up (the briefing, a message or the pause panel, which pause the
// audio; a dialogue, a result or the exit question), so the tutorial never unfreezes a
// game that a panel froze.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class GameTutorial;

// The action that dismisses one message: the button pressed this frame, or the axis
// pushed at least halfway (either may be empty).
struct TutorialStep {
  std::string button;
  std::string axis;

  static void Describe(sky::Fields<TutorialStep>& f);
};

class TutorialControls : public sky::Component {
 public:
  static constexpr float kAxisThreshold = 0.5f;  // of the axis' full travel

  sky::Handle<GameTutorial> tutorial;
  std::vector<TutorialStep> steps;  // message k is dismissed by entry k - 1

  void OnFrame() override;

  static void Describe(sky::ComponentType<TutorialControls>& t);

 private:
  bool Blocked() const;
};

}  // namespace skyswing
