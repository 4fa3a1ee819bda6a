#pragma once
// Pushes the hero along a direction for a short time when an animation state starts or
// ends (lunges, dodges, attack steps), through a velocity override of the movement.
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Math.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class StateManager;
class HandleMovement_PLayer;

class AddVelocityASB : public sky::StateMachineBehaviour {
 public:
  float life = 0.4f;  // s of override
  float force = 6;    // speed factor
  sky::Vector3 direction;
  bool useTransformDirection = false;
  bool additive = false;  // with useTransformDirection: add the facing to the stored direction
  bool onEnter = false;
  bool onExit = false;
  bool onEndClampVelocity = false;
  sky::Handle<StateManager> state;        // found on first use
  sky::Handle<HandleMovement_PLayer> ply; // found on first use

  void OnStateEnter(sky::Animator& animator, const sky::AnimatorStateInfo& info, int layerIndex) override;
  void OnStateExit(sky::Animator& animator, const sky::AnimatorStateInfo& info, int layerIndex) override;

  static void Describe(sky::Fields<AddVelocityASB>& f);

 private:
  void UpdateDirection(const sky::Animator& animator);
  // The movement component of the player that carries this animator, or nullptr.
  HandleMovement_PLayer* FindPlayer(const sky::Animator& animator);
};

}  // namespace skyswing
