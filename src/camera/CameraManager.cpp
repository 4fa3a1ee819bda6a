/*
 * Moves a camera rig after a target: this object's own transform takes position and heading, the
 * pivot takes tilt and offset, and the camera's holder slides along z. Start finds the rig and
 * must run before the steps, since it also fills the default and active states. Mouse or finger
 * input and the kick offsets meet in x and y, are smoothed, and then become the look and tilt
 * angles. The active state supplies the tilt limits, offset, distance and field of view, and all
 * but the limits are blended in over several steps.
 */
#include "camera/CameraManager.h"

#include <cmath>

#include "character/StateManager.h"
#include "combat/Health.h"
#include "platform/app/Application.h"
#include "platform/app/PlayerSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/DesktopCursor.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"


namespace skyswing {
namespace {
constexpr const char* kDefaultStateId = "defualt";
constexpr const char* kNormalStateId = "Normal";
constexpr float kDefaultMinAngle = 15;  // degrees of upward tilt
constexpr float kDefaultMaxAngle = 60;  // degrees of downward tilt
constexpr float kBlendRate = 5;         // 1/s: pivot, distance, field of view and heading
constexpr float kOffsetDecayRate = 12;  // 1/s: the hit kick fades
constexpr float kFallKickRate = 0.02f;  // 1/s: the vertical look offset drifts with the fall speed
constexpr float kFallKickScale = 2;     // look input per m/s of vertical velocity
constexpr float kTouchLookScale = 0.1f; // look input per pixel of finger movement
constexpr int kTouchRegionDivisor = 3;  // drags count above a third of the screen width
constexpr float kHeadingReset = 360;    // degrees: beyond this the heading starts again at 0
constexpr float kMinFieldOfView = 1;    // degrees: below this a state's field of view...
constexpr float kFallbackFieldOfView = 2;  // ...is taken as this
constexpr float kFreeDistanceShare = 1.5f; // the camera stands at 1 / 1.5 of the free distance
constexpr int kSideProbeCount = 5;         // probe points along the line, pivot included
constexpr float kSideProbeSpacing = 0.25f; // of the camera distance between probe points
constexpr float kSideProbeLength = 1;      // metres
constexpr float kLineOfSightRise = 1;      // metres above the target's feet
constexpr float kLineOfSightMargin = 1;    // metres past the camera holder
constexpr const char* kNoMainCamera = "There is No Camera Taged as Main Camera";
}  // namespace

void CameraManager::OnCreate() { singelton = this; }

void CameraManager::OnActivate() {
  // The callback captures this object, so it has to be unsubscribed before the object goes away.
  // The stored handle is what makes that possible, and 0 stands for no subscription.
  hitSubscription_ = Health::OnHit.Subscribe([this](float vale) { OnHit(vale); });
  sky::DesktopCursor::SetWanted(true);  // the desktop looks with the mouse while this camera plays
}

void CameraManager::OnDeactivate() {
  Health::OnHit.Unsubscribe(hitSubscription_);
  hitSubscription_ = 0;
  sky::DesktopCursor::SetWanted(false);
}

void CameraManager::OnDestroyed() {
  // After OnDeactivate the handle is already 0, so this acts only if the subscription is still
  // held.
  if (hitSubscription_ != 0) Health::OnHit.Unsubscribe(hitSubscription_);
  hitSubscription_ = 0;
}

void CameraManager::OnFirstFrame() { Start(); }

void CameraManager::Start() {
  // The rig comes first because BuildDefaultState reads the camera's field of view and the
  // holder's distance from it.
  FindRig();
  if (target) {
    playerRigidbody = target->GetComponent<sky::Rigidbody>();
    states = target->GetComponent<StateManager>();
  }
  BuildDefaultState();
  if (addDefualtAsNormal) {
    // The id is changed on the default state itself before the copy, so the active state also
    // starts as "Normal" and ChangeState("Normal") does nothing until another state is active.
    // Without this flag the default state is not in the list, and GetState cannot find it there.
    defualtState.id = kNormalStateId;
    cameraStates.push_back(defualtState);
  }
  activeState = defualtState;
  activeStateID = activeState.id;
  if (lockCursor) sky::Input::SetCursorLocked(true);
}

// The rig is found upwards from the main camera: its parent is the holder, the holder's parent the
// pivot. With no main camera the members stay as they were, which is why the users of the rig test
// for null.
void CameraManager::FindRig() {
  sky::Camera* camera = sky::Camera::main();
  if (camera == nullptr) {
    sky::Log::Error("{}", kNoMainCamera);
    return;
  }
  mainCamera_ = camera;
  sky::SceneObject* holder = camera->gameObject().parent();
  cameraTrans = holder;
  pivot = holder != nullptr ? holder->parent() : nullptr;
}

void CameraManager::BuildDefaultState() {
  defualtState = CameraState{};
  defualtState.id = kDefaultStateId;
  defualtState.minAngle = kDefaultMinAngle;
  defualtState.maxAngle = kDefaultMaxAngle;
  // Field of view and distance are taken from the rig as it stands now, before FixedPosition
  // starts to change both.
  if (mainCamera_) defualtState.cameraFov = mainCamera_->fieldOfView;
  if (cameraTrans) defualtState.cameraZ = cameraTrans->transform().localPosition().z;
}

// Steps do not run once per frame, so finger movement is summed here each frame and taken by
// ReadTouchLook in the next step. Reading it in the step alone would lose the movement of frames
// without one.
void CameraManager::OnFrame() {
  if (holdCamera || sky::Application::Platform() != sky::RuntimePlatform::Android) return;
  GatherTouch();
  // While the game is frozen no step runs: a drag then (on a panel) must not turn the camera
  // all at once when play resumes; only a lifted finger is kept.
  if (sky::Time::timeScale() == 0) {
    pendingTouch_.moved = false;
    pendingTouch_.movement = {};
  }
}

// The order matters: the collision rays in FixedPosition start at the pivot and follow its
// direction, so the rig has to be moved and turned first. While holdCamera is set only the turning
// stops; following and blending go on.
void CameraManager::OnStep() {
  if (target) targetPosition = target->transform().position() + targetPosOffset;
  CameraFollow();
  if (!holdCamera) HandleRotation();
  FixedPosition();
}

void CameraManager::CameraFollow() {
  sky::Transform& root = transform();
  // Each step covers a share of the remaining gap, so the rig trails a moving target and eases in
  // when it stops. Without a target it heads for the last targetPosition.
  root.SetPosition(sky::Vector3::Lerp(root.position(), targetPosition, sky::Time::deltaTime() * moveSpeed));
}

void CameraManager::HandleRotation() {
  const float dt = sky::Time::deltaTime();
  if (sky::Application::Platform() == sky::RuntimePlatform::Editor) ReadMouseLook();
  HandleOffsets();
  if (sky::Application::Platform() == sky::RuntimePlatform::Android) ReadTouchLook();
  if (playerRigidbody) {
    // Runs after the input was read, so the drift shows from the next step on. Falling at 10 m/s
    // aims at -20, but a 0.02 s step moves the offset by only 0.0004 of the way, -0.008 from rest,
    // while HandleOffsets keeps pulling it back to 0.
    offsetY = sky::Mathf::Lerp(offsetY, kFallKickScale * playerRigidbody->velocity.y, dt * kFallKickRate);
  }
  SmoothLookInput();
  const float speed = isController ? turnSpeedController : turnSpeed;
  lookAngle += speed * smoothX;
  // The angle restarts at 0, the same heading as 360, so at 363 only the 3 degrees of overshoot
  // are dropped, and the slerp in TurnHeading blends that.
  if (lookAngle < -kHeadingReset || lookAngle > kHeadingReset) lookAngle = 0;
  TurnHeading();
  // Both limits are stored as positive degrees, and up is negative: 15 and 60 allow -15 to 60. The
  // subtraction makes positive look input tilt upwards.
  tiltAngle = sky::Mathf::Clamp(tiltAngle - speed * smoothY, -activeState.minAngle, activeState.maxAngle);
  if (pivot) pivot->transform().SetLocalRotation(sky::Quaternion::AngleAxis(tiltAngle, sky::Vector3::Right()));
}

void CameraManager::ReadMouseLook() {
  // The player's sensitivity and inversion act on the mouse alone, not on the hit kick.
  const sky::PlayerSettings& settings = sky::PlayerSettings::Current();
  const float scale = settings.mouseLookSensitivity;
  x = scale * sky::Input::GetAxis("Mouse X") + offsetX;
  y = scale * settings.VerticalLookSign() * sky::Input::GetAxis("Mouse Y") + offsetY;
}

// At a 0.02 s step the factor is 0.24, so an offset of 10 falls to 7.6 and then to about 5.8.
void CameraManager::HandleOffsets() {
  const float factor = sky::Time::deltaTime() * kOffsetDecayRate;
  if (offsetX != 0) offsetX = sky::Mathf::Lerp(offsetX, 0, factor);
  if (offsetY != 0) offsetY = sky::Mathf::Lerp(offsetY, 0, factor);
}

void CameraManager::GatherTouch() {
  // Both OnFrame and ReadTouchLook call this, and several steps can share a frame. Without this
  // check the same deltaPosition would be added more than once.
  if (gatheredFrame_ == sky::Time::frameCount()) return;
  gatheredFrame_ = sky::Time::frameCount();
  if (sky::Input::touchCount() < 1) return;
  const sky::Touch touch = sky::Input::GetTouch(0);
  PendingTouch& p = pendingTouch_;
  p.any = true;
  // A cancelled touch is gone as surely as a lifted one: keeping its last rate would
  // leave the camera spinning with no finger on the screen.
  if (touch.phase == sky::TouchPhase::Ended || touch.phase == sky::TouchPhase::Canceled) {
    // Lifting also discards the movement gathered since the last step, so a finished drag does not
    // turn the camera further.
    p.lifted = true;
    p.moved = false;
    p.movement = {};
    return;
  }
  // The limit comes from the width but is compared with the touch's y: on a screen 1920 wide it is
  // 640, so a drag at y = 700 counts and one at 600 does not.
  const int regionBottom = static_cast<int>(sky::Input::screenSize().x) / kTouchRegionDivisor;
  if (touch.phase == sky::TouchPhase::Moved && touch.position.y > static_cast<float>(regionBottom)) {
    p.moved = true;
    p.movement = p.movement + touch.deltaPosition;
  }
}

void CameraManager::ReadTouchLook() {
  GatherTouch();
  // Copied and then cleared, so each movement is used by one step. A second step in the same frame
  // finds nothing and leaves x and y as they are.
  const PendingTouch p = pendingTouch_;
  pendingTouch_ = {};
  if (!p.any) return;
  // Tested before the movement, because a finger can lift and a new one drag between two steps;
  // the drag then sets x and y again. With neither, a resting finger keeps the last values.
  if (p.lifted) {
    x = 0;
    y = 0;
  }
  if (p.moved) {
    // The player's sensitivity and inversion act on the finger alone, not on the hit kick.
    const sky::PlayerSettings& settings = sky::PlayerSettings::Current();
    const float scale = kTouchLookScale * settings.touchLookSensitivity;
    // The movement summed over the frames counts as one step's input: 30 pixels at sensitivity 1
    // give 3, plus the offset.
    x = offsetX + scale * p.movement.x;
    y = offsetY + scale * settings.VerticalLookSign() * p.movement.y;
  }
}

// SmoothDamp keeps its speed in the velocity members between steps, so they must not be reset in
// between. A turnSmooth of 0 or less passes the input straight through.
void CameraManager::SmoothLookInput() {
  if (turnSmooth > 0) {
    const float dt = sky::Time::deltaTime();
    smoothX = sky::Mathf::SmoothDamp(smoothX, x, smoothXvelocity, turnSmooth, dt);
    smoothY = sky::Mathf::SmoothDamp(smoothY, y, smoothYvelocity, turnSmooth, dt);
  } else {
    smoothX = x;
    smoothY = y;
  }
}

bool CameraManager::TargetSwinging() const { return states && states->swinging; }

void CameraManager::TurnHeading() {
  sky::Transform& root = transform();
  const float factor = sky::Time::deltaTime() * kBlendRate;
  sky::Quaternion heading = sky::Quaternion::AngleAxis(lookAngle, sky::Vector3::Up());
  // During a swing the heading follows the body instead of lookAngle. HandleRotation still adds
  // input to lookAngle meanwhile, and the rig turns back to that angle once the swing ends.
  if (TargetSwinging() && target) {
    // The target's rotation with its pitch and roll parts dropped, made unit again.
    const sky::Quaternion body = target->transform().rotation();
    // For y = 0.3 and w = 0.4 the length is 0.5, which gives 0.6 and 0.8. A length near 0 would
    // make the division meaningless, so the rig then keeps its rotation for this step.
    const float length = std::sqrt(body.y * body.y + body.w * body.w);
    if (length < sky::Mathf::Epsilon) return;  // upside down: no heading to follow
    heading = sky::Quaternion(0, body.y / length, 0, body.w / length);
  }
  root.SetRotation(sky::Quaternion::Slerp(root.rotation(), heading, factor));
}

// This and the next two methods let a state borrow offset, distance or field of view from the
// default state, each by its own flag.
const CameraState& CameraManager::PositionSource() const {
  return activeState.useDefualtPosition ? defualtState : activeState;
}
const CameraState& CameraManager::CameraZSource() const {
  return activeState.useDefualtCameraZ ? defualtState : activeState;
}
const CameraState& CameraManager::FovSource() const {
  return activeState.useDefualtFov ? defualtState : activeState;
}

void CameraManager::FixedPosition() {
  const float factor = sky::Time::deltaTime() * kBlendRate;
  if (pivot) {
    sky::Transform& p = pivot->transform();
    p.SetLocalPosition(sky::Vector3::Lerp(p.localPosition(), PositionSource().pivotPosition, factor));
  }
  const float targetZ = CameraZSource().cameraZ;
  // CameraCollision writes this only when something is in the way, so it has to start at the free
  // distance.
  float actualZ = targetZ;
  CameraCollision(targetZ, actualZ);
  if (cameraTrans) {
    sky::Transform& holder = cameraTrans->transform();
    sky::Vector3 local = holder.localPosition();
    // Only z is blended; the holder's own x and y stay as they are.
    local.z = sky::Mathf::Lerp(local.z, actualZ, factor);
    holder.SetLocalPosition(local);
  }
  if (mainCamera_) {
    float fov = FovSource().cameraFov;
    if (fov < kMinFieldOfView) fov = kFallbackFieldOfView;
    mainCamera_->fieldOfView = sky::Mathf::Lerp(mainCamera_->fieldOfView, fov, factor);
  }
}

// Looks backwards from the pivot over the wanted distance first, and probes sideways only if that
// line is free. The result is a negative z, which FixedPosition blends towards.
void CameraManager::CameraCollision(float targetZ, float& actualZ) {
  if (!pivot || !cameraTrans) return;
  const sky::Transform& p = pivot->transform();
  const sky::Vector3 origin = p.position();
  const sky::Vector3 back = -p.forward();
  const float length = std::fabs(targetZ);
  sky::RaycastHit hit;
  if (sky::Physics::Raycast(origin, back, hit, length, ignoreLayers)) {
    // A wall 3 m behind the pivot puts the camera at -2, a third of the way short of it.
    actualZ = -sky::Vector3::Distance(origin, hit.point) / kFreeDistanceShare;
    return;
  }
  const sky::Transform& holder = cameraTrans->transform();
  const sky::Vector3 sides[] = {holder.right(), -holder.right(), holder.up(), -holder.up()};
  const float step = length * kSideProbeSpacing;
  // With a distance of 4 the probes sit at 0, 1, 2, 3 and 4 m behind the pivot, each looking 1 m
  // to four sides. A later hit replaces an earlier one, so the farthest probe that touches
  // something sets the distance.
  for (int i = 0; i < kSideProbeCount; ++i) {
    const sky::Vector3 probe = origin + back * (static_cast<float>(i) * step);
    for (const sky::Vector3& side : sides) {
      if (sky::Physics::Raycast(probe, side, kSideProbeLength, ignoreLayers)) {
        actualZ = -sky::Vector3::Distance(origin, probe) / kFreeDistanceShare;
      }
    }
  }
}

// The state is copied, so later edits to the list do not reach the active one. An unknown id
// leaves the current state in place.
void CameraManager::ChangeState(const std::string& id) {
  if (activeState.id == id) return;
  const CameraState* state = GetState(id);
  if (state == nullptr) return;
  activeState = *state;
  activeStateID = activeState.id;
}

// The first match wins when ids repeat. The pointer leads into cameraStates, so use it before that
// list changes.
CameraState* CameraManager::GetState(const std::string& id) {
  for (CameraState& state : cameraStates) {
    if (state.id == id) return &state;
  }
  return nullptr;
}

// A new hit replaces the vertical offset, fall drift included, rather than adding to it;
// HandleOffsets then fades it.
void CameraManager::OnHit(float vale) { offsetY = vale; }

float CameraManager::AdjustLineOffSite() {
  if (!target || !cameraTrans) return activeState.cameraZ;
  const sky::Vector3 origin = target->transform().position() + sky::Vector3::Up() * kLineOfSightRise;
  const sky::Vector3 v = cameraTrans->transform().position() - origin;
  if (sky::Physics::Raycast(origin, v.Normalized(), v.Magnitude() + kLineOfSightMargin)) return v.Magnitude();
  return activeState.cameraZ;
}

void CameraManager::Describe(sky::ComponentType<CameraManager>& t) {
  // The strings are the names these fields are known by outside the class, so they keep the
  // members' exact spelling. The camera pointer, hit subscription and gathered touch are left out,
  // as they are set up while running.
  t.Field("holdCamera", &CameraManager::holdCamera)
      .Field("addDefualtAsNormal", &CameraManager::addDefualtAsNormal)
      .Field("target", &CameraManager::target)
      .Field("states", &CameraManager::states)
      .Field("activeStateID", &CameraManager::activeStateID)
      .Field("moveSpeed", &CameraManager::moveSpeed)
      .Field("turnSpeed", &CameraManager::turnSpeed)
      .Field("turnSpeedController", &CameraManager::turnSpeedController)
      .Field("turnSmooth", &CameraManager::turnSmooth)
      .Field("isController", &CameraManager::isController)
      .Field("lockCursor", &CameraManager::lockCursor)
      .Field("pivot", &CameraManager::pivot)
      .Field("cameraTrans", &CameraManager::cameraTrans)
      .Field("ignoreLayers", &CameraManager::ignoreLayers)
      .Field("targetPosition", &CameraManager::targetPosition)
      .Field("playerRigidbody", &CameraManager::playerRigidbody)
      .Field("targetPosOffset", &CameraManager::targetPosOffset)
      .Field("x", &CameraManager::x)
      .Field("y", &CameraManager::y)
      .Field("lookAngle", &CameraManager::lookAngle)
      .Field("tiltAngle", &CameraManager::tiltAngle)
      .Field("offsetY", &CameraManager::offsetY)
      .Field("offsetX", &CameraManager::offsetX)
      .Field("smoothX", &CameraManager::smoothX)
      .Field("smoothY", &CameraManager::smoothY)
      .Field("smoothXvelocity", &CameraManager::smoothXvelocity)
      .Field("smoothYvelocity", &CameraManager::smoothYvelocity)
      .Field("cameraStates", &CameraManager::cameraStates)
      .Field("activeState", &CameraManager::activeState)
      .Field("defualtState", &CameraManager::defualtState);
  t.Operation("ChangeState", &CameraManager::ChangeState);
  t.Operation("OnHit", &CameraManager::OnHit);
}

}  // namespace skyswing
