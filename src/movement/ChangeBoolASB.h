#pragma once
// Sets an animator bool by name while a state plays, can hand movement to the clip's
// root motion (with the capsule collider off) and can change the ground offset.
#include <string>

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Math.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class StateManager;

class ChangeBoolASB : public sky::StateMachineBehaviour {
 public:
  std::string boolState;  // the animator bool to set
  bool state = false;     // its value on entry
  bool resetOnExit = false;
  bool enableRootMotion = false;
  sky::Handle<StateManager> states;  // found on first entry
  bool changeGroundOffset = false;
  float groundOffset = 0;  // m
  sky::Vector3 velocity;

  void OnStateEnter(sky::Animator& animator, const sky::AnimatorStateInfo& info, int layerIndex) override;
  void OnStateExit(sky::Animator& animator, const sky::AnimatorStateInfo& info, int layerIndex) override;

  static void Describe(sky::Fields<ChangeBoolASB>& f);
};

}  // namespace skyswing
