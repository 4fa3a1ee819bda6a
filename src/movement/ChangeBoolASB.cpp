/*
 * Applies its settings to the animator and the character's physics on entry, and undoes a part of
 * them on exit. The bool is flipped back only with resetOnExit, and root motion is handed back
 * only if this behaviour took it.
 */
#include "movement/ChangeBoolASB.h"

#include "character/StateManager.h"
#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace skyswing {

void ChangeBoolASB::OnStateEnter(sky::Animator& animator, const sky::AnimatorStateInfo&, int) {
  if (!states) states = animator.GetComponent<StateManager>();
  if (enableRootMotion) {
    animator.applyRootMotion = true;
    if (auto* capsule = animator.GetComponent<sky::CapsuleCollider>()) capsule->SetEnabled(false);
  }
  animator.SetBool(boolState, state);
  // Exit does not restore the offset; it stays until something else writes it.
  if (changeGroundOffset && states) states->groundOffset = groundOffset;
}

void ChangeBoolASB::OnStateExit(sky::Animator& animator, const sky::AnimatorStateInfo&, int) {
  if (enableRootMotion) {
    // Off is also what HandleMovement_PLayer::Init sets, so the hero returns to velocity-driven
    // movement.
    animator.applyRootMotion = false;
    if (auto* capsule = animator.GetComponent<sky::CapsuleCollider>()) capsule->SetEnabled(true);
    // Entry never sets isKinematic, so this clears it whoever set it.
    if (auto* body = animator.GetComponent<sky::Rigidbody>()) body->isKinematic = false;
  }
  // Writes the opposite of state, not the value from before entry: with state true, the bool ends
  // false.
  if (resetOnExit) animator.SetBool(boolState, !state);
}

void ChangeBoolASB::Describe(sky::Fields<ChangeBoolASB>& f) {
  f.Field("boolState", &ChangeBoolASB::boolState)
      .Field("state", &ChangeBoolASB::state)
      .Field("resetOnExit", &ChangeBoolASB::resetOnExit)
      .Field("enableRootMotion", &ChangeBoolASB::enableRootMotion)
      .Field("changeGroundOffset", &ChangeBoolASB::changeGroundOffset)
      .Field("groundOffset", &ChangeBoolASB::groundOffset);
}

}  // namespace skyswing
