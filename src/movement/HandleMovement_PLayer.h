#pragma once
// The hero's movement: drag control, camera-relative walking and running, turning toward
// the move direction, the locomotion animator floats, short special animations, velocity
// overrides started by animation states, the jump and the web swing. It has no engine
// callbacks of its own: the input handler calls Init once, FixedTick every physics step
// and HandleSwing every frame.
#include "platform/core/Math.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
class Animator;
}

namespace skyswing {

class StateManager;
class InputHandler;

class HandleMovement_PLayer : public sky::Component {
 public:
  sky::Handle<StateManager> states;
  sky::Handle<sky::Rigidbody> rb;
  sky::Handle<sky::Joint> swingJoint;
  bool doAngleCheck = false;
  float degreeRunThreshold = 8;  // degrees of heading change per step
  bool useDot = true;
  bool applyJumpForce = false;
  bool overrideForces = false;
  bool inAngle = false;
  bool playingStopingAnim = false;
  float rotateTimer_ = 0;
  float velocityChange = 4;  // rate factor of velocity blending and turning
  sky::Vector3 storeDirection;
  sky::Handle<InputHandler> ih;
  sky::Vector3 currentVelocity;
  sky::Vector3 targetVelocity;
  float prevAngle = 0;  // degrees
  sky::Vector3 prevDir;
  sky::Vector3 overrideDirection;
  float overrideSpeed = 0;
  float forceOverrideTimer = 0;  // s
  float forceOverLife = 0;       // s
  float swingTime = 0;           // s
  float swingValue = 0;          // s
  bool stopVelocity = false;

  void Init(StateManager* st, InputHandler* inh);
  void FixedTick();
  void AddVelocity(const sky::Vector3& dire, float force, float life, bool onEndClam);
  // Web swinging, every frame: starts a swing from the ground or (inside a swing zone)
  // in mid-air, rides and steers the line, and releases it.
  void HandleSwing();

  static void Describe(sky::ComponentType<HandleMovement_PLayer>& t);

 private:
  void HandleDrag();
  void MovementNormal();
  void HandleRotation_Norml();
  bool SharpTurn(float heading);
  void HandleVelocity_Normal(const sky::Vector3& v, const sky::Vector3& h, float targetSpeed);
  void HandleAnimation_Normal();
  void OverrideLogic();
  void PlayAnimSpecial(int i, bool spTrue);
  sky::Routine CloseSpecialOnAnim(float delay);

  void HandleJump();
  bool CanTakeOff() const;
  void TakeOff();
  sky::Routine ApplyJumpForce(float t);
  sky::Routine CloseJump();
  sky::Routine EnableJump();

  bool CanGroundStart() const;
  bool CanAirStart() const;
  void StartFromGround();
  void RideSwing(float dt);
  void AttachSwing();
  void DetachSwing();
  sky::Routine JumpToSwing(float t);
  bool SwingEquipped() const;
  sky::Vector3 AnchorPoint() const;
  bool MakeJoint(const sky::Vector3& anchor);
  void PlaceSwingBall();
  void RideBall();
  void DrawWebLine(const sky::Vector3& anchor);
  sky::Vector3 LeftHandPosition() const;
  bool GroundWithinReach() const;
  void StandUpright();

  sky::Vector3 CameraForward() const;
  sky::Vector3 CameraRight() const;
  sky::Animator* animator() const;

  bool warnedNoSwingGear_ = false;
};

}  // namespace skyswing
