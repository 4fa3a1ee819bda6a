/*
 * Turns ray casts against ground and walls into the character's state, its animator parameters and
 * its air time. Init builds the model, animator and body; after that each Tick refreshes onGround,
 * probes ahead, picks curState and lastly updates the air time, with prevGround carried between
 * ticks to spot a landing. Three conditions steer this: jumping freezes onGround at its last
 * value, swinging makes the ground test fail, and hold skips everything but the momentum reading.
 * OnIK works apart from Tick and places the feet according to the curState it finds.
 */
#include "character/StateManager.h"

#include "character/Statics.h"
#include "missions/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

namespace skyswing {

using sky::Vector3;

namespace {
constexpr float kGroundRayLift = 1.0f;      // m: ground rays start this far above the origin
constexpr float kFallbackRayShift = 0.2f;   // m: the four fallback rays, along world x and z
constexpr float kProbeHeight = 0.75f;       // m above the origin for the forward probes
constexpr float kProbeSideSpacing = 0.3f;   // m between the three parallel probe rays
constexpr float kProbeDistance = 0.4f;      // m ahead
constexpr float kClimberRunReach = 0.5f;    // m more while running
constexpr float kObstacleRunReach = 1.2f;   // m more while running
constexpr float kProbeFacingLimit = 30.0f;  // degrees between facing and move direction
constexpr float kHeavyLandingAirTime = 2.5f;  // s
constexpr float kFootRayLift = 0.2f;        // m above the foot bone
constexpr float kFootRayLength = 1.0f;      // m

// Values of the jumpType parameter.
constexpr int kMovingLanding = 0;
constexpr int kAirborne = 1;
constexpr int kThresholdLanding = 2;
constexpr int kHeavyLanding = 3;

// Body settings for a character that only turns about the vertical axis.
constexpr float kBodyAngularDrag = 999;
constexpr float kBodyDrag = 4;
}  // namespace

// Call once, before the first Tick: each call instantiates another model and adds another body.
// CreateModel must precede SetupAnimator, which searches activeModel for the avatar to copy. The
// layer masks are kept as int, and IsClear turns them back into a LayerMask.
void StateManager::Init() {
  obsticalLayer = static_cast<int>(sky::LayerMask::GetMask({"Obstical"}).value);
  climbLayer = static_cast<int>(sky::LayerMask::GetMask({"Climber"}).value);
  inGame = true;
  CreateModel();
  SetupAnimator();
  AddControllerReferences();
  canJump = true;
  webHand = scene().Find("WebHand");
}

// activeModel is assigned before the null check, so a failed instantiation leaves it empty and
// SetupAnimator then stops early. The local reset makes the model coincide with this object,
// whatever transform the template was saved with.
void StateManager::CreateModel() {
  sky::SceneObject* model = scene().Instantiate(modelPrefabs, &gameObject());
  activeModel = model;
  if (!model) return;
  model->transform().SetLocalPosition(Vector3::Zero());
  model->transform().SetLocalRotation(sky::Quaternion::Identity());
  model->transform().SetLocalScale(Vector3::One());
}

void StateManager::SetupAnimator() {
  anim = GetComponent<sky::Animator>();
  if (!anim || !activeModel) return;
  sky::Animator* modelAnimator = activeModel->GetComponentInChildren<sky::Animator>();
  // The search may return the animator this object already uses; going on would destroy it. The
  // avatar must be copied before the model's own animator is destroyed.
  if (!modelAnimator || modelAnimator == anim.get()) return;
  anim->CopyAvatarFrom(*modelAnimator);
  // Destruction waits for the end of the frame; until then it must not animate.
  modelAnimator->SetEnabled(false);
  scene().Destroy(modelAnimator);
}

void StateManager::AddControllerReferences() {
  sky::Rigidbody* body = gameObject().AddComponent<sky::Rigidbody>();
  capCollider = GetComponent<sky::CapsuleCollider>();
  rBody = body;
  body->angularDrag = kBodyAngularDrag;
  body->drag = kBodyDrag;
  // Rotation about x and z is frozen so that contacts can't tip the character over; y stays free
  // for turning.
  body->freezeRotationX = true;
  body->freezeRotationZ = true;
  body->continuousCollision = true;
}

// The order matters: UpdateState and MonitorAirTime both use the onGround found here. During hold
// the obstacle flags, onGround and airTime keep their old values and no extra gravity is added.
// Nothing in this class leaves hold, so the code that sets it must also end it.
void StateManager::Tick() {
  if (rBody) momentum = rBody->velocity.Magnitude();
  if (curState == CharStates::hold) return;
  obsticleForward = false;
  groundForward = false;
  if (!jumping) onGround = OnGround();
  if (onGround && !swinging) {
    ProbeForward();
    // A wall counts only when the character moves roughly where it faces: with the wall ahead and
    // a move direction 90 degrees to the side, the flag is cleared.
    if (obsticleForward && Vector3::Angle(transform().forward(), moveDirection) > kProbeFacingLimit)
      obsticleForward = false;
  }
  UpdateState();
  MonitorAirTime();
}

bool StateManager::OnGround() {
  if (curState == CharStates::hold || swinging) return false;
  // The rays start above the origin so that they still meet the surface from above when the origin
  // has sunk slightly into it.
  const Vector3 origin = transform().position() + Vector3::Up() * kGroundRayLift;
  // The main ray first, then the fallbacks along the world axes (not the facing).
  const Vector3 offsets[] = {Vector3::Zero(), Vector3::Forward() * kFallbackRayShift,
                             Vector3::Back() * kFallbackRayShift, Vector3::Right() * kFallbackRayShift,
                             Vector3::Left() * kFallbackRayShift};
  sky::RaycastHit hit;
  bool isHit = false;
  for (const Vector3& offset : offsets) {
    FindGround(origin + offset, hit, isHit);
    // The first hit wins, so a fallback ray matters only where the centre ray misses, such as at a
    // ledge.
    if (isHit) break;
  }
  if (!isHit) return false;
  const Vector3 p = transform().position();
  // Only the height changes. With the hit at y = 2.0 and a groundOffset of 0.1 the origin lands at
  // 2.1, even if a shifted fallback ray found that point.
  transform().SetPosition({p.x, hit.point.y + groundOffset, p.z});
  // The snap puts the body back on the ground, so the fall speed gravity gave it since the
  // last snap is not real: left alone it would build up for ever on a standing hero.
  if (rBody && rBody->velocity.y < 0) {
    const Vector3 v = rBody->velocity;
    rBody->velocity = {v.x, 0, v.z};
  }
  return true;
}

// On a miss both outputs stay untouched, so the caller must start with isHit false.
void StateManager::FindGround(const Vector3& origion, sky::RaycastHit& hit, bool& isHit) const {
  sky::RaycastHit found;
  if (sky::Physics::Raycast(origion, Vector3::Down(), found, droundDistance, ignoreLayers)) {
    hit = found;
    isHit = true;
  }
}

// Each layer blocks when all three of its rays hit: a wall across the way, not a thin
// post that one side ray grazes. Either layer blocking sets the flag.
void StateManager::ProbeForward() {
  // IsClear can only clear the flag, so it is set to true before each call, and the climb result
  // is saved before the flag is reused. Walking, both layers are probed 0.4 m ahead; running, 0.9
  // m for climbLayer and 1.6 m for obsticalLayer.
  const Vector3 origin = transform().position() + Vector3::Up() * kProbeHeight;
  const Vector3 facing = transform().forward();
  obsticleForward = true;
  IsClear(origin, facing, kProbeDistance, kClimberRunReach, obsticleForward, climbLayer);
  const bool climberAhead = obsticleForward;
  obsticleForward = true;
  IsClear(origin, facing, kProbeDistance, kObstacleRunReach, obsticleForward, obsticalLayer);
  obsticleForward = obsticleForward || climberAhead;
}

// Despite the name, isHit stays true only if the way is blocked: a single ray that misses clears
// it. The outer rays lie 0.6 m apart. layer is a bit mask, not a layer index.
void StateManager::IsClear(const Vector3& origion, const Vector3& direcrion, float distance, float addi, bool& isHit,
                           int layer) const {
  const float reach = run ? distance + addi : distance;
  const Vector3 side = transform().right() * kProbeSideSpacing;
  const Vector3 origins[] = {origion - side, origion, origion + side};
  for (const Vector3& o : origins)
    if (!sky::Physics::Raycast(o, direcrion, reach, sky::LayerMask(static_cast<uint32_t>(layer)))) isHit = false;
}

void StateManager::UpdateState() {
  if (curState == CharStates::hold) return;
  if (onGround)
    curState = (horizontal != 0 || vertical != 0) ? CharStates::moving : CharStates::idle;
  else
    curState = CharStates::onAir;
}

void StateManager::MonitorAirTime() {
  // During a jump the onAir parameter is left as it is, because onGround is not being refreshed
  // then.
  if (!jumping && anim) anim->SetBool(Statics::onAir, !onGround);
  if (onGround) {
    // ClassifyLanding needs the air time of the fall just ended, so it must run before the reset.
    // prevGround starts out false, so the first grounded tick also counts as a landing.
    if (!prevGround) ClassifyLanding();
    airTime = 0;
  } else {
    if (anim) anim->SetInteger(Statics::jumpType, kAirborne);
    if (rBody) rBody->AddForce(Vector3::Down() * gravityMultiplier, sky::ForceMode::Force);
    airTime += sky::Time::deltaTime();
    if (anim) anim->SetFloat(Statics::airTime, airTime);
  }
  prevGround = onGround;
}

// With the default threshold of 0.8 s, 0.5 s in the air keeps jumpType at 1, exactly 0.8 s gives
// 2, 1.2 s gives 0 with move input or 1 without, and 3 s gives 3. The heavy case is tested first,
// so it wins even over a threshold set above 2.5 s.
void StateManager::ClassifyLanding() {
  swingCount = 0;
  if (anim) {
    anim->SetFloat(Statics::airTime, 0);
    // A short hop (below the threshold) keeps the airborne value.
    if (airTime >= kHeavyLandingAirTime) {
      anim->SetInteger(Statics::jumpType, kHeavyLanding);
    } else if (airTime < airTimeThreshhold) {
    } else if (airTime == airTimeThreshhold) {
      anim->SetInteger(Statics::jumpType, kThresholdLanding);
    } else {
      anim->SetInteger(Statics::jumpType, (horizontal != 0 || vertical != 0) ? kMovingLanding : kAirborne);
    }
  }
  PlayGroundHit();
}

void StateManager::PlayGroundHit() {
  SoundManager* sounds = SoundManager::Instance();
  if (sounds) sounds->PlayEffect(sounds->groundHit);
}

// Feet are pinned only while idle in the locomotion animation; in motion, full weights would drag
// them against the animated stride.
void StateManager::OnIK(int) {
  if (!useFootIk || curState != CharStates::idle || !onLocomotion || !anim) return;
  for (sky::AvatarIKGoal goal : {sky::AvatarIKGoal::LeftFoot, sky::AvatarIKGoal::RightFoot}) {
    anim->SetIKPositionWeight(goal, 1);
    anim->SetIKRotationWeight(goal, 1);
  }
  PlaceFoot(sky::AvatarIKGoal::LeftFoot, sky::HumanBone::LeftFoot);
  PlaceFoot(sky::AvatarIKGoal::RightFoot, sky::HumanBone::RightFoot);
}

void StateManager::PlaceFoot(sky::AvatarIKGoal goal, sky::HumanBone bone) {
  sky::Transform* foot = anim->GetBoneTransform(bone);
  if (!foot) return;
  sky::Quaternion rot = sky::Quaternion::Identity();
  const Vector3 position = IkFootCheck(*foot, rot);
  anim->SetIKPosition(goal, position);
  anim->SetIKRotation(goal, rot);
}

// The ray runs from 0.2 m above the foot to 0.8 m below it. On a hit, rot is the character's
// rotation tilted to the ground normal, so level ground under an upright character leaves it
// unchanged. On a miss the foot keeps its position and rot keeps the caller's value.
Vector3 StateManager::IkFootCheck(sky::Transform& foot, sky::Quaternion& rot) const {
  sky::RaycastHit hit;
  if (!sky::Physics::Raycast(foot.position() + Vector3::Up() * kFootRayLift, Vector3::Down(), hit, kFootRayLength))
    return foot.position();
  rot = sky::Quaternion::FromToRotation(transform().up(), hit.normal) * transform().rotation();
  return {hit.point.x, hit.point.y + footOffset, hit.point.z};
}

// The members left out, such as anim, rBody and prevGround, are the ones the header marks as not
// shown in the editor.
void StateManager::Describe(sky::ComponentType<StateManager>& t) {
  t.Field("modelPrefabs", &StateManager::modelPrefabs)
      .Field("inGame", &StateManager::inGame)
      .Field("isPlayer", &StateManager::isPlayer)
      .Field("droundDistance", &StateManager::droundDistance)
      .Field("groundOffset", &StateManager::groundOffset)
      .Field("distanceTocheck", &StateManager::distanceTocheck)
      .Field("walkSpeed", &StateManager::walkSpeed)
      .Field("runSpeed", &StateManager::runSpeed)
      .Field("jumpForce", &StateManager::jumpForce)
      .Field("airTimeThreshhold", &StateManager::airTimeThreshhold)
      .Field("gravityMultiplier", &StateManager::gravityMultiplier)
      .Field("footOffset", &StateManager::footOffset)
      .Field("horizontal", &StateManager::horizontal)
      .Field("vertical", &StateManager::vertical)
      .Field("jumpInput", &StateManager::jumpInput)
      .Field("swingInput", &StateManager::swingInput)
      .Field("attackInput", &StateManager::attackInput)
      .Field("webInput", &StateManager::webInput)
      .Field("autoRun", &StateManager::autoRun)
      .Field("useFootIk", &StateManager::useFootIk)
      .Field("obsticleForward", &StateManager::obsticleForward)
      .Field("groundForward", &StateManager::groundForward)
      .Field("groundAngle", &StateManager::groundAngle)
      .Field("onCombat", &StateManager::onCombat)
      .Field("curState", &StateManager::curState)
      .Field("onGround", &StateManager::onGround)
      .Field("run", &StateManager::run)
      .Field("walk", &StateManager::walk)
      .Field("onLocomotion", &StateManager::onLocomotion)
      .Field("onAngle_MoveDir", &StateManager::onAngle_MoveDir)
      .Field("jumping", &StateManager::jumping)
      .Field("swinging", &StateManager::swinging)
      .Field("canJump", &StateManager::canJump)
      .Field("activeModel", &StateManager::activeModel)
      .Field("airTime", &StateManager::airTime)
      .Field("momentum", &StateManager::momentum)
      .Field("ignoreLayers", &StateManager::ignoreLayers)
      .Field("obsticalLayer", &StateManager::obsticalLayer)
      .Field("climbLayer", &StateManager::climbLayer)
      .Field("webMaterial", &StateManager::webMaterial)
      .Field("webHand", &StateManager::webHand);
}

}  // namespace skyswing
