/*
 * Turns the start or end of an animation state into a call to the hero's AddVelocity, which
 * replaces normal movement until its time runs out. Both hooks first settle the direction, then
 * look up the player and stop if there is none. An entry push scales with the current forward
 * speed, while an exit push uses force as it is.
 */
#include "movement/AddVelocityASB.h"

#include "character/StateManager.h"
#include "movement/HandleMovement_PLayer.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace skyswing {

namespace {
// An entry push runs at this share of force per m/s of forward speed.
constexpr float kEntryPushScale = 0.25f;
}  // namespace

void AddVelocityASB::UpdateDirection(const sky::Animator& animator) {
  if (!useTransformDirection) return;
  const sky::Vector3 facing = animator.transform().forward();
  // The result is written back to the field, so without additive the facing replaces the direction
  // set in content.
  direction = additive ? direction + facing : facing;
}

HandleMovement_PLayer* AddVelocityASB::FindPlayer(const sky::Animator& animator) {
  if (!state) state = animator.GetComponent<StateManager>();
  // A character that is not the player gets no push, even if its animator carries this behaviour.
  if (!state || !state->isPlayer) return nullptr;
  if (!ply) ply = animator.GetComponent<HandleMovement_PLayer>();
  return ply.get();
}

void AddVelocityASB::OnStateEnter(sky::Animator& animator, const sky::AnimatorStateInfo&, int) {
  if (!onEnter) return;
  UpdateDirection(animator);
  HandleMovement_PLayer* player = FindPlayer(animator);
  if (!player) return;
  const sky::Rigidbody* body = animator.GetComponent<sky::Rigidbody>();
  const sky::Vector3 velocity = body ? body->velocity : sky::Vector3::Zero();
  // Read this before the push, because AddVelocity zeroes the hero's velocity. At 8 m/s forward
  // and force 6 the push factor is 8 * 6 * 0.25 = 12; at 4 m/s it equals force, and from a
  // standstill it is 0.
  const float forwardSpeed = animator.transform().InverseTransformDirection(velocity).z;
  player->AddVelocity(direction, forwardSpeed * force * kEntryPushScale, life, onEndClampVelocity);
}

void AddVelocityASB::OnStateExit(sky::Animator& animator, const sky::AnimatorStateInfo&, int) {
  if (!onExit) return;
  UpdateDirection(animator);
  HandleMovement_PLayer* player = FindPlayer(animator);
  if (!player) return;
  player->AddVelocity(direction, force, life, onEndClampVelocity);
}

void AddVelocityASB::Describe(sky::Fields<AddVelocityASB>& f) {
  f.Field("life", &AddVelocityASB::life)
      .Field("force", &AddVelocityASB::force)
      .Field("direction", &AddVelocityASB::direction)
      .Field("useTransformDirection", &AddVelocityASB::useTransformDirection)
      .Field("additive", &AddVelocityASB::additive)
      .Field("onEnter", &AddVelocityASB::onEnter)
      .Field("onExit", &AddVelocityASB::onExit)
      .Field("onEndClampVelocity", &AddVelocityASB::onEndClampVelocity);
}

}  // namespace skyswing
