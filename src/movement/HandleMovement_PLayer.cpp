#include "movement/HandleMovement_PLayer.h"

#include <cmath>

#include "camera/CameraManager.h"
#include "character/InputHandler.h"
#include "character/StateManager.h"
#include "character/Statics.h"
#include "missions/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

namespace skyswing {

using sky::Vector3;
using CharStates = StateManager::CharStates;

namespace {
constexpr float kStandingDrag = 6;          // 1/s, on the ground without input and in combat
constexpr float kMovingVelocityChange = 3;  // rate factor while there is move input
constexpr float kIdleVelocityChange = 2;    // rate factor without move input
constexpr float kTurnRateFactor = 2;        // turning runs at twice the velocity rate
constexpr float kFloatDampTime = 0.1f;      // s, smoothing of the locomotion floats
constexpr float kRadToDeg = 57.29578f;
constexpr float kSpecialDuration = 0.4f;    // s until a special animation's flag drops
constexpr float kJumpForwardSpeed = 20;     // m/s along the facing at a jump
constexpr float kTakeOffDuration = 0.3f;    // s of hold before the air state
constexpr float kJumpRearmDelay = 1.3f;     // s after the take-off ends

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}
}  // namespace

void HandleMovement_PLayer::Init(StateManager* st, InputHandler* inh) {
  ih = inh;
  states = st;
  rb = st ? st->rBody : sky::Handle<sky::Rigidbody>();
  if (sky::Animator* anim = animator()) anim->applyRootMotion = false;
}

sky::Animator* HandleMovement_PLayer::animator() const { return states ? states->anim.get() : nullptr; }

// Without a follow camera the world axes stand in for its heading.
Vector3 HandleMovement_PLayer::CameraForward() const {
  if (ih && ih->camManager) return ih->camManager->transform().forward();
  return Vector3::Forward();
}

Vector3 HandleMovement_PLayer::CameraRight() const {
  if (ih && ih->camManager) return ih->camManager->transform().right();
  return Vector3::Right();
}

void HandleMovement_PLayer::FixedTick() {
  if (!states || !rb) return;
  if (overrideForces) {
    states->horizontal = 0;
    states->vertical = 0;
    OverrideLogic();
    return;
  }
  HandleDrag();
  if (states->onLocomotion && !states->onCombat) MovementNormal();
  if ((!states->swinging && states->curState == CharStates::onAir) || states->onLocomotion) HandleRotation_Norml();
  HandleJump();
}

void HandleMovement_PLayer::HandleDrag() {
  const bool still = states->horizontal == 0 && states->vertical == 0 && states->onGround;
  rb->drag = still ? kStandingDrag : 0;
  if (states->onCombat) rb->drag = kStandingDrag;
}

void HandleMovement_PLayer::MovementNormal() {
  inAngle = states->onAngle_MoveDir;
  const Vector3 v = CameraForward() * states->vertical;
  const Vector3 h = CameraRight() * states->horizontal;
  if (states->onGround) {
    const bool running = states->run && states->groundAngle == 0;
    const float targetSpeed = running ? states->runSpeed : states->walkSpeed;
    if (inAngle)
      HandleVelocity_Normal(Flat(v), Flat(h), targetSpeed);
    else
      rb->velocity = Vector3::Zero();
  }
  HandleAnimation_Normal();
}

void HandleMovement_PLayer::HandleVelocity_Normal(const Vector3& v, const Vector3& h, float targetSpeed) {
  const Vector3 current = rb->velocity;
  Vector3 target;
  if (states->horizontal != 0 || states->vertical != 0) {
    target = (h + v).Normalized() * targetSpeed;
    velocityChange = kMovingVelocityChange;
  } else {
    velocityChange = kIdleVelocityChange;
  }
  targetVelocity = target;
  rb->velocity = Vector3::Lerp(current, target, sky::Time::deltaTime() * velocityChange);
  if (states->obsticleForward) rb->velocity = Vector3::Zero();
}

void HandleMovement_PLayer::HandleAnimation_Normal() {
  sky::Animator* anim = animator();
  if (!anim) return;
  const Vector3 local = transform().InverseTransformDirection(states->moveDirection);
  const float dt = sky::Time::deltaTime();
  anim->SetFloat(Statics::horizontal, local.x, kFloatDampTime, dt);
  anim->SetFloat(Statics::vertical, states->obsticleForward ? 0.0f : local.z, kFloatDampTime, dt);
}

void HandleMovement_PLayer::HandleRotation_Norml() {
  const Vector3 v = CameraForward() * states->vertical;
  const Vector3 h = CameraRight() * states->horizontal;
  if (states->horizontal == 0 && states->vertical == 0) return;
  storeDirection = (h + v).Normalized();
  const float heading = std::atan2(storeDirection.x, storeDirection.z) * kRadToDeg;
  if (states->run && doAngleCheck && SharpTurn(heading)) return;
  prevDir = states->moveDirection;
  prevAngle = heading;
  Vector3 facing = Flat(storeDirection);
  if (facing == Vector3::Zero()) facing = transform().forward();
  const sky::Quaternion wanted = sky::Quaternion::LookRotation(facing, Vector3::Up());
  const float t = sky::Time::deltaTime() * velocityChange * kTurnRateFactor;
  transform().SetRotation(sky::Quaternion::Slerp(transform().rotation(), wanted, t));
}

// A reversal (or, without the dot test, a heading jump) while running plays the
// run-to-stop special and leaves the facing as it is for this step.
bool HandleMovement_PLayer::SharpTurn(float heading) {
  if (useDot) {
    if (Vector3::Dot(prevDir, states->moveDirection) >= 0) return false;
    prevDir = states->moveDirection;
  } else {
    if (std::fabs(prevAngle - heading) <= degreeRunThreshold) return false;
    prevAngle = heading;
  }
  PlayAnimSpecial(Statics::runToStop, true);
  return true;
}

void HandleMovement_PLayer::PlayAnimSpecial(int i, bool spTrue) {
  if (sky::Animator* anim = animator()) {
    anim->SetBool(Statics::special, spTrue);
    anim->SetInteger(Statics::specialType, i);
  }
  StartRoutine(CloseSpecialOnAnim(kSpecialDuration));
}

sky::Routine HandleMovement_PLayer::CloseSpecialOnAnim(float delay) {
  co_await sky::Wait(delay);
  if (sky::Animator* anim = animator()) anim->SetBool(Statics::special, false);
}

void HandleMovement_PLayer::AddVelocity(const Vector3& dire, float force, float life, bool onEndClam) {
  forceOverLife = life;
  overrideDirection = dire;
  overrideSpeed = force;
  forceOverrideTimer = 0;
  overrideForces = true;
  if (rb) rb->velocity = Vector3::Zero();
  stopVelocity = onEndClam;
}

void HandleMovement_PLayer::OverrideLogic() {
  rb->drag = 0;
  rb->velocity = overrideDirection * overrideSpeed;
  forceOverrideTimer += sky::Time::deltaTime();
  if (forceOverrideTimer > forceOverLife) {
    if (stopVelocity) rb->velocity = Vector3::Zero();
    stopVelocity = false;
    overrideForces = false;
  }
}

// ---- jump ------------------------------------------------------------------------

bool HandleMovement_PLayer::CanTakeOff() const {
  const StateManager& s = *states;
  return s.onGround && s.canJump && s.jumpInput && s.onLocomotion && !s.jumping && s.curState != CharStates::hold &&
         s.curState != CharStates::onAir;
}

void HandleMovement_PLayer::TakeOff() {
  states->jumping = true;
  sky::Animator* anim = animator();
  if (anim) anim->SetInteger(Statics::specialType, Statics::GetSpecialType(Statics::runJump));
  if (anim) anim->SetBool(Statics::special, true);
  states->curState = CharStates::hold;
  if (anim) anim->SetBool(Statics::onAir, true);
  states->canJump = false;
}

void HandleMovement_PLayer::HandleJump() {
  if (CanTakeOff()) TakeOff();
  if (!states->jumping) return;
  if (!states->onGround) {
    states->jumping = false;
  } else if (!applyJumpForce) {
    StartRoutine(ApplyJumpForce(0));
    applyJumpForce = true;
  }
}

sky::Routine HandleMovement_PLayer::ApplyJumpForce(float t) {
  co_await sky::Wait(t);
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEffect(sounds->jumpSound);
  if (sky::Animator* anim = animator()) {
    anim->SetInteger(Statics::specialType, Statics::GetSpecialType(Statics::runJump));
    anim->SetBool(Statics::special, true);
  }
  if (rb) {
    rb->drag = 0;
    const Vector3 forward = transform().forward();
    rb->velocity = {forward.x * kJumpForwardSpeed, states ? states->jumpForce : 0, forward.z * kJumpForwardSpeed};
  }
  StartRoutine(CloseJump());
}

sky::Routine HandleMovement_PLayer::CloseJump() {
  co_await sky::Wait(kTakeOffDuration);
  if (states) {
    states->curState = CharStates::onAir;
    states->jumping = false;
    states->canJump = false;
  }
  applyJumpForce = false;
  StartRoutine(EnableJump());
}

sky::Routine HandleMovement_PLayer::EnableJump() {
  co_await sky::Wait(kJumpRearmDelay);
  if (states) states->canJump = true;
}

void HandleMovement_PLayer::Describe(sky::ComponentType<HandleMovement_PLayer>& t) {
  t.Field("states", &HandleMovement_PLayer::states)
      .Field("rb", &HandleMovement_PLayer::rb)
      .Field("swingJoint", &HandleMovement_PLayer::swingJoint)
      .Field("doAngleCheck", &HandleMovement_PLayer::doAngleCheck)
      .Field("degreeRunThreshold", &HandleMovement_PLayer::degreeRunThreshold)
      .Field("useDot", &HandleMovement_PLayer::useDot)
      .Field("applyJumpForce", &HandleMovement_PLayer::applyJumpForce)
      .Field("overrideForces", &HandleMovement_PLayer::overrideForces)
      .Field("inAngle", &HandleMovement_PLayer::inAngle)
      .Field("playingStopingAnim", &HandleMovement_PLayer::playingStopingAnim)
      .Field("rotateTimer_", &HandleMovement_PLayer::rotateTimer_)
      .Field("velocityChange", &HandleMovement_PLayer::velocityChange)
      .Field("storeDirection", &HandleMovement_PLayer::storeDirection)
      .Field("ih", &HandleMovement_PLayer::ih)
      .Field("currentVelocity", &HandleMovement_PLayer::currentVelocity)
      .Field("targetVelocity", &HandleMovement_PLayer::targetVelocity)
      .Field("prevAngle", &HandleMovement_PLayer::prevAngle)
      .Field("prevDir", &HandleMovement_PLayer::prevDir)
      .Field("overrideDirection", &HandleMovement_PLayer::overrideDirection)
      .Field("overrideSpeed", &HandleMovement_PLayer::overrideSpeed)
      .Field("forceOverrideTimer", &HandleMovement_PLayer::forceOverrideTimer)
      .Field("forceOverLife", &HandleMovement_PLayer::forceOverLife)
      .Field("swingTime", &HandleMovement_PLayer::swingTime)
      .Field("swingValue", &HandleMovement_PLayer::swingValue)
      .Field("stopVelocity", &HandleMovement_PLayer::stopVelocity);
}

}  // namespace skyswing
