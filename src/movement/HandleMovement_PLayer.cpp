#include "movement/HandleMovement_PLayer.h"

#include <cmath>

#include "camera/CameraManager.h"
#include "character/InputHandler.h"
#include "character/StateManager.h"
#include "character/Statics.h"
#include "missions/LevelManager.h"
#include "missions/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"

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
constexpr float kSwingCoolDown = 1;         // s after a release before the next swing
constexpr float kLeapToLine = 0.7f;         // s from a ground start until the line attaches
constexpr float kFirstAnchorUp = 25;        // m above the hero: first line since a landing
constexpr float kFirstAnchorAhead = 20;     // m ahead of the hero: first line since a landing
constexpr float kAnchorUpMin = 45, kAnchorUpMax = 50;        // m above: later lines
constexpr float kAnchorAheadMin = 35, kAnchorAheadMax = 40;  // m ahead: later lines
constexpr float kSwingPullTime = 2.6f;      // s on the line: the swing float's top and the pull's end
constexpr float kSwingSettleValue = 0.76f;  // the swing float settles here after the pull
constexpr float kSwingSettleTime = 0.4f;    // s, smoothing toward the settled value
constexpr float kWebWidth = 0.05f;          // m
constexpr float kGroundProbeDrop = 0.3f;    // m below the origin where the ground probe starts
constexpr float kGroundProbeLength = 0.5f;  // m, so ground within 0.8 m ends the swing
constexpr float kReleaseBoost = 6;          // m/s upward on top of the ball's velocity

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

// ---- swing -----------------------------------------------------------------------

// A hero without its swing gear (the ball's body and the joint template) does not swing
// at all: a leap would otherwise wait for a line that can never attach.
void HandleMovement_PLayer::HandleSwing() {
  if (!states || !rb) return;
  if (!SwingEquipped()) {
    if (!warnedNoSwingGear_) sky::Log::Warning("No swing ball or swing joint on the player: no web swinging");
    warnedNoSwingGear_ = true;
    return;
  }
  const float dt = sky::Time::deltaTime();
  swingTime += dt;
  if (swingTime < kSwingCoolDown) return;
  if (CanGroundStart()) StartFromGround();
  if (CanAirStart())
    AttachSwing();
  else if (states->swinging && !states->swingInput)
    DetachSwing();
  if (!states->swinging || !states->webLine) return;
  RideSwing(dt);
}

bool HandleMovement_PLayer::CanGroundStart() const {
  const StateManager& s = *states;
  return !s.swinging && s.swingInput && s.onGround && s.onLocomotion;
}

bool HandleMovement_PLayer::CanAirStart() const {
  const StateManager& s = *states;
  const LevelManager* level = LevelManager::Instance.get();
  return !s.swinging && s.swingInput && !s.onGround && level && level->swingZone;
}

// The leap is the jump's own velocity routine, without the jump's take-off test; the line
// attaches while the hero is in flight.
void HandleMovement_PLayer::StartFromGround() {
  states->swinging = true;
  StartRoutine(ApplyJumpForce(0));
  StartRoutine(JumpToSwing(kLeapToLine));
}

// The part of a frame that runs only while a line is attached.
void HandleMovement_PLayer::RideSwing(float dt) {
  sky::Animator* anim = animator();
  swingValue += dt;
  if (swingValue <= kSwingPullTime && anim) anim->SetFloat(Statics::swing, swingValue);
  if (ih && ih->swingBallRb) {
    const float steer = sky::Input::GetPlatformAxisRaw(Statics::Horizontal);
    const Vector3 right = ih->swingBallRb->transform().right();
    ih->swingBallRb->AddForce(right * steer * dt, sky::ForceMode::VelocityChange);
  }
  if (states->webLine) states->webLine->SetPosition(1, LeftHandPosition());
  if (GroundWithinReach()) DetachSwing();
  if (swingValue >= kSwingPullTime) {
    if (ih && ih->swingBallConstForce) ih->swingBallConstForce->SetEnabled(false);
    if (anim) anim->SetFloat(Statics::swing, kSwingSettleValue, kSwingSettleTime, dt);
  }
}

bool HandleMovement_PLayer::GroundWithinReach() const {
  const Vector3 origin = transform().position() - Vector3::Up() * kGroundProbeDrop;
  return sky::Physics::Raycast(origin, Vector3::Down(), kGroundProbeLength);
}

Vector3 HandleMovement_PLayer::LeftHandPosition() const {
  sky::Animator* anim = animator();
  const sky::Transform* hand = anim ? anim->GetBoneTransform(sky::HumanBone::LeftHand) : nullptr;
  return hand ? hand->position() : transform().position();
}

sky::Routine HandleMovement_PLayer::JumpToSwing(float t) {
  co_await sky::Wait(t);
  AttachSwing();
}

bool HandleMovement_PLayer::SwingEquipped() const {
  return states && rb && ih && ih->swingBall && ih->swingBallRb && !ih->jointPrefab.empty();
}

void HandleMovement_PLayer::AttachSwing() {
  if (swingValue != 0) return;
  if (!SwingEquipped()) {
    // The gear went away during a leap: the leap ends as a plain jump instead of leaving
    // the hero swinging forever.
    if (states) states->swinging = false;
    return;
  }
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEffect(sounds->swingSound);
  states->swinging = true;
  const Vector3 anchor = AnchorPoint();
  states->swingCount += 1;
  if (!MakeJoint(anchor)) {
    states->swinging = false;  // nothing would ever release a line without its joint
    return;
  }
  if (ih->swingBallConstForce) ih->swingBallConstForce->SetEnabled(true);
  PlaceSwingBall();
  swingJoint->connectedBody = ih->swingBallRb;
  swingJoint->connectedAnchor = anchor;
  RideBall();
  if (sky::Animator* anim = animator()) anim->SetBool(Statics::swinging, true);
  DrawWebLine(anchor);
}

bool HandleMovement_PLayer::MakeJoint(const Vector3& anchor) {
  sky::SceneObject* joint = scene().Instantiate(ih->jointPrefab, anchor, transform().rotation());
  swingJoint = joint ? joint->GetComponent<sky::Joint>() : nullptr;
  if (!swingJoint) {
    sky::Log::Error("{}: the swing joint template holds no Joint", ih->jointPrefab.path());
    if (joint) scene().Destroy(joint);
    return false;
  }
  joint->SetActive(true);
  return true;
}

// Both distances are drawn every time; the first line since a landing uses the fixed,
// nearer anchor instead.
Vector3 HandleMovement_PLayer::AnchorPoint() const {
  const float r1 = sky::Random::Range(kAnchorUpMin, kAnchorUpMax);
  const float r2 = sky::Random::Range(kAnchorAheadMin, kAnchorAheadMax);
  const Vector3 position = transform().position();
  const Vector3 forward = transform().forward();
  if (states->swingCount == 0) return position + Vector3::Up() * kFirstAnchorUp + forward * kFirstAnchorAhead;
  return position + Vector3::Up() * r1 + forward * r2;
}

void HandleMovement_PLayer::PlaceSwingBall() {
  sky::Rigidbody& ball = *ih->swingBallRb;
  ball.velocity = Vector3::Zero();
  ball.velocity = rb->velocity;
  ball.transform().SetPositionAndRotation(transform().position(), transform().rotation());
  ball.angularVelocity = Vector3::Zero();
}

void HandleMovement_PLayer::RideBall() {
  transform().SetParent(&ih->swingBall->transform(), false);
  transform().SetLocalPosition(Vector3::Zero());
  transform().SetLocalRotation(sky::Quaternion::Identity());
  rb->isKinematic = true;
}

// The line's second point follows the left hand from the next frame on; it starts at the
// hand so that the first frame does not draw a line to the world origin.
void HandleMovement_PLayer::DrawWebLine(const Vector3& anchor) {
  sky::LineRenderer* line = gameObject().AddComponent<sky::LineRenderer>();
  states->webLine = line;
  line->startWidth = kWebWidth;
  line->endWidth = kWebWidth;
  line->material = states->webMaterial;
  line->SetPositionCount(2);
  line->SetPosition(0, anchor);
  line->SetPosition(1, LeftHandPosition());
}

void HandleMovement_PLayer::DetachSwing() {
  if (!swingJoint) return;
  rb->isKinematic = false;
  scene().Destroy(&swingJoint->gameObject());
  swingJoint = nullptr;
  states->swinging = false;
  transform().SetParent(nullptr, true);
  rb->velocity = Vector3::Zero();
  const Vector3 ballVelocity = ih && ih->swingBallRb ? ih->swingBallRb->velocity : Vector3::Zero();
  rb->velocity = ballVelocity + Vector3::Up() * kReleaseBoost;
  // A line let go before its pull ran out would leave the empty ball pulled on and on
  // through the level; the next line switches the pull on again.
  if (ih && ih->swingBallConstForce) ih->swingBallConstForce->SetEnabled(false);
  StandUpright();
  if (sky::Animator* anim = animator()) anim->SetBool(Statics::swinging, false);
  swingValue = 0;
  states->airTime = 0;
  swingTime = 0;
  if (sky::LineRenderer* line = states->webLine.get()) {
    line->SetEnabled(false);  // gone from this frame's picture; destroyed at its end
    scene().Destroy(line);
  }
  states->webLine = nullptr;
}

// Removes any tilt and keeps the heading.
void HandleMovement_PLayer::StandUpright() {
  const sky::Quaternion rotation = transform().rotation();
  transform().SetRotation(sky::Quaternion::FromToRotation(transform().up(), Vector3::Up()) * rotation);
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
