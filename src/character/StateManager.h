#pragma once
// The hero's state object: tuning values, the latest input (written by InputHandler),
// the character state, ground sensing with snapping, air time with landing classes and
// extra gravity, and foot placement in the animator's IK pass. It reads no input itself.
#include "platform/animation/Animator.h"
#include "platform/core/Math.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class StateManager : public sky::Component {
 public:
  enum class CharStates : int {
    idle = 0,    // on the ground, no move input
    moving = 1,  // on the ground, move input present
    onAir = 2,   // not on the ground
    hold = 3,    // a jump take-off: ground sensing and the state update are suspended
  };

  sky::TemplateRef modelPrefabs;
  bool inGame = false;
  bool isPlayer = false;
  float droundDistance = 0.6f;    // m, length of each ground ray
  float groundOffset = 0;         // m, origin above the ground point after snapping
  float distanceTocheck = 1.3f;
  float walkSpeed = 4;            // m/s
  float runSpeed = 6;             // m/s
  float jumpForce = 15;           // m/s upward at a jump
  float airTimeThreshhold = 0.8f; // s, from which a landing is a real fall
  float gravityMultiplier = 0;    // N of extra downward force in the air
  float footOffset = 0;           // m above a foot's ground point
  float horizontal = 0;
  float vertical = 0;
  bool jumpInput = false;
  bool swingInput = false;
  bool attackInput = false;
  bool webInput = false;
  bool autoRun = false;
  bool useFootIk = false;
  bool obsticleForward = false;
  bool groundForward = false;
  float groundAngle = 0;
  bool onCombat = false;
  CharStates curState = CharStates::idle;
  bool onGround = false;
  bool run = false;
  bool walk = false;
  bool onLocomotion = false;
  bool onAngle_MoveDir = false;
  bool jumping = false;
  bool swinging = false;
  bool canJump = false;
  sky::Handle<sky::SceneObject> activeModel;
  sky::Handle<sky::Animator> anim;                // not shown in the editor
  sky::Handle<sky::Rigidbody> rBody;              // not shown in the editor
  sky::Handle<sky::CapsuleCollider> capCollider;  // not shown in the editor
  sky::Handle<sky::LineRenderer> webLine;         // not shown in the editor
  sky::Vector3 moveDirection;                     // not shown in the editor
  float airTime = 0;                              // s since the last ground contact
  float momentum = 0;                             // m/s
  bool prevGround = false;                        // not shown in the editor
  int swingCount = 0;                             // not shown in the editor
  sky::LayerMask ignoreLayers;                    // the walkable layers
  int obsticalLayer = 0;                          // mask of "Obstical"
  int climbLayer = 0;                             // mask of "Climber"
  sky::Material webMaterial;
  sky::Handle<sky::SceneObject> webHand;          // the object named "WebHand"

  void Init();
  void Tick();
  void FixedTick() {}
  void OnIK(int layerIndex) override;

  static void Describe(sky::ComponentType<StateManager>& t);

 private:
  void CreateModel();
  void SetupAnimator();
  void AddControllerReferences();
  bool OnGround();
  void FindGround(const sky::Vector3& origion, sky::RaycastHit& hit, bool& isHit) const;
  void ProbeForward();
  void IsClear(const sky::Vector3& origion, const sky::Vector3& direcrion, float distance, float addi, bool& isHit,
               int layer) const;
  void UpdateState();
  void MonitorAirTime();
  void ClassifyLanding();
  void PlayGroundHit();
  sky::Vector3 IkFootCheck(sky::Transform& foot, sky::Quaternion& rot) const;
  void PlaceFoot(sky::AvatarIKGoal goal, sky::HumanBone bone);
};

}  // namespace skyswing

template <>
struct sky::EnumNames<skyswing::StateManager::CharStates> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"idle", "moving", "onAir", "hold"};
};
