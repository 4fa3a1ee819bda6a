#pragma once
// The third-person follow camera. The rig is a chain: this object (position follows the
// target, rotation is the heading) > pivot (tilt, offset) > camera holder (local z is the
// distance) > the main camera (field of view). Every physics step it follows, turns with
// the look input, pulls in front of walls and blends toward the active camera state.
#include <string>
#include <vector>

#include "camera/CameraState.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
class Camera;
class Rigidbody;
}  // namespace sky

namespace skyswing {

class StateManager;

class CameraManager : public sky::Component {
 public:
  bool holdCamera = false;
  bool addDefualtAsNormal = false;
  sky::Handle<sky::SceneObject> target;
  sky::Handle<StateManager> states;
  std::string activeStateID;
  float moveSpeed = 5;              // follow rate, 1/s
  float turnSpeed = 1.5f;           // degrees per unit of smoothed look input, per step
  float turnSpeedController = 5.5f;
  float turnSmooth = 0.1f;          // seconds; 0 or less follows the raw input
  bool isController = false;
  bool lockCursor = false;
  sky::Handle<sky::SceneObject> pivot;
  sky::Handle<sky::SceneObject> cameraTrans;
  static inline sky::Handle<CameraManager> singelton;
  sky::LayerMask ignoreLayers;  // the layers that block the camera
  sky::Vector3 targetPosition;
  sky::Handle<sky::Rigidbody> playerRigidbody;
  sky::Vector3 targetPosOffset;
  float x = 0;
  float y = 0;
  float lookAngle = 0;  // degrees
  float tiltAngle = 0;  // degrees
  float offsetY = 0;
  float offsetX = 0;
  float smoothX = 0;
  float smoothY = 0;
  float smoothXvelocity = 0;
  float smoothYvelocity = 0;
  std::vector<CameraState> cameraStates;
  CameraState activeState;
  CameraState defualtState;

  void ChangeState(const std::string& id);
  CameraState* GetState(const std::string& id);  // nullptr when no state has that id
  void OnHit(float vale);
  float AdjustLineOffSite();

  void CameraFollow();
  void HandleRotation();
  void HandleOffsets();
  void FixedPosition();
  void CameraCollision(float targetZ, float& actualZ);

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnStep() override;
  void OnDestroyed() override;

  static void Describe(sky::ComponentType<CameraManager>& t);

 private:
  void Start();
  void FindRig();
  void BuildDefaultState();
  void ReadMouseLook();
  void ReadTouchLook();
  void GatherTouch();
  void SmoothLookInput();
  bool TargetSwinging() const;
  void TurnHeading();
  void Tilt();
  const CameraState& PositionSource() const;
  const CameraState& CameraZSource() const;
  const CameraState& FovSource() const;

  sky::Handle<sky::Camera> mainCamera_;
  int hitSubscription_ = 0;

  // The first finger as seen since the last physics step. A touch's phase lasts one frame,
  // and some frames run no step, so each frame's touch is gathered (by its first step, or
  // by its frame update) and kept until a step consumes it.
  struct PendingTouch {
    bool any = false;     // a frame was gathered since the last step consumed one
    bool lifted = false;  // the finger went up (or was cancelled) in one of them
    bool moved = false;   // it moved inside the look region after that
    sky::Vector2 movement;  // pixels, summed over those frames
  };
  PendingTouch pendingTouch_;
  int64_t gatheredFrame_ = -1;
};

}  // namespace skyswing
