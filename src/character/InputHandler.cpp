/*
 * Assembles the player on its first frame, then drives it. Each physics step writes the axes,
 * buttons and camera-relative direction into the shared StateManager, then ticks the state and the
 * movement, so both work from that step's input. Each frame runs the state's other tick, the swing
 * and the combat. Both loops do nothing while the state or movement component is missing, or once
 * the health reports death.
 */
#include "character/InputHandler.h"

#include "camera/CameraManager.h"
#include "character/StateManager.h"
#include "character/Statics.h"
#include "combat/CombatHandler.h"
#include "combat/Health.h"
#include "movement/HandleMovement_PLayer.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace skyswing {

using sky::Input;
using sky::Vector3;

namespace {
// The run button is the swing button, read for running by its own name.
constexpr const char* kRunButton = "Fire3";
constexpr float kMoveFacingLimit = 50.0f;  // degrees
constexpr float kAirForwardInput = 1.0f;   // forward input while in the air

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}
}  // namespace

void InputHandler::OnFirstFrame() {
  sky::SceneObject& self = gameObject();
  // Added before the lookups below, which would otherwise not find them.
  self.AddComponent<HandleMovement_PLayer>();
  self.AddComponent<CombatHandler>();
  if (swingBall) swingBallRb = swingBall->GetComponent<sky::Rigidbody>();
  // A health handle that is already set prevents a second Health from being added.
  if (!health) self.AddComponent<Health>();
  if (swingBall) swingBallConstForce = swingBall->GetComponent<sky::ConstantForce>();
  camManager = CameraManager::singelton;
  states = GetComponent<StateManager>();
  hMove = GetComponent<HandleMovement_PLayer>();
  combatHandler = GetComponent<CombatHandler>();
  health = GetComponent<Health>();
  if (camManager) camManager->target = &self;
  if (!states || !hMove) return;
  states->isPlayer = true;
  // The state is initialised before the movement receives it.
  states->Init();
  hMove->Init(states.get(), this);
  if (combatHandler) combatHandler->Init();
  FixesPlayerMeshes();
}

void InputHandler::FixesPlayerMeshes() {
  for (sky::SkinnedMeshRenderer* mesh : gameObject().GetComponentsInChildren<sky::SkinnedMeshRenderer>(true))
    mesh->updateWhenOffscreen = true;
}

// Without a health component the hero counts as alive.
bool InputHandler::dead() const { return health && health->isDead; }

void InputHandler::OnStep() {
  if (dead() || !states || !hMove) return;
  UpdateStateFromInput();
  states->Tick();
  hMove->FixedTick();
}

void InputHandler::OnFrame() {
  if (dead() || !states || !hMove) return;
  states->FixedTick();
  hMove->HandleSwing();
  if (combatHandler) combatHandler->Tick();
}

void InputHandler::UpdateStateFromInput() {
  horizontal = Input::GetAxisRaw(Statics::Horizontal);
  vertical = Input::GetAxisRaw(Statics::Vertical);
  ReadButtons();
  // In the air the stick's forward value is replaced by 1, so the hero keeps heading where the
  // camera faces and only the sideways input steers. HandleRun then also sees movement.
  if (!states->onGround) vertical = kAirForwardInput;
  states->horizontal = horizontal;
  states->vertical = vertical;
  states->moveDirection = CameraRelative(vertical, horizontal);
  states->onAngle_MoveDir = InAngle(states->moveDirection, kMoveFacingLimit);
  // HandleRun sets walk at the end of this method, so this tests the value from before the current
  // step's run request. A walking hero passes the facing check at any angle.
  if (states->walk && (horizontal != 0 || vertical != 0)) states->onAngle_MoveDir = true;
  if (sky::Animator* anim = states->anim.get()) {
    states->onLocomotion = anim->GetBool(Statics::onLocomotion);
    states->onCombat = anim->GetBool(Statics::onCombat);
  }
  HandleRun();
}

void InputHandler::ReadButtons() {
  states->jumpInput = Input::GetButton(Statics::Jump);
  states->swingInput = Input::GetButton(Statics::swingInput);
  states->attackInput = Input::GetButtonUp(Statics::attackInput);
  states->webInput = Input::GetButtonUp(Statics::webShotInput);
}

// Without a follow camera the world axes stand in for its heading.
Vector3 InputHandler::CameraRelative(float forwardAmount, float sideAmount) const {
  const Vector3 forward = camManager ? camManager->transform().forward() : Vector3::Forward();
  const Vector3 right = camManager ? camManager->transform().right() : Vector3::Right();
  // Dropping the height keeps the direction level, and normalising stops diagonals from being
  // longer: inputs 1 and 1 on the world axes give (0.71, 0, 0.71).
  return (Flat(forward * forwardAmount) + Flat(right * sideAmount)).Normalized();
}

bool InputHandler::InAngle(const Vector3& targetDir, float angleThreshold) const {
  return Vector3::Angle(transform().forward(), targetDir) < angleThreshold;
}

// A run request can still be refused: no movement, facing too far from the move direction while
// doAngleCheck is on, or an obstacle ahead. Walk depends on the request alone, so holding the
// button while standing leaves both walk and run false.
void InputHandler::HandleRun() {
  const bool runRequest = states->autoRun || Input::GetButton(kRunButton);
  states->walk = !runRequest;
  states->run = runRequest;
  sky::Animator* anim = states->anim.get();
  if (horizontal != 0 || vertical != 0) {
    states->run = runRequest;
    if (anim) anim->SetInteger(Statics::specialType, Statics::GetSpecialType(Statics::run));
  } else {
    states->run = false;
  }
  if (!states->onAngle_MoveDir && hMove->doAngleCheck) states->run = false;
  if (states->obsticleForward) states->run = false;
  // Comes last to override the run type written above when the hero moves but may not run.
  if (!states->run && anim) anim->SetInteger(Statics::specialType, Statics::GetSpecialType(Statics::runToStop));
}

void InputHandler::Describe(sky::ComponentType<InputHandler>& t) {
  // The component handles among these are looked up again on the first frame, replacing earlier
  // values; swingBall must be set by then for its body and force to be found.
  t.Field("states", &InputHandler::states)
      .Field("hMove", &InputHandler::hMove)
      .Field("combatHandler", &InputHandler::combatHandler)
      .Field("health", &InputHandler::health)
      .Field("horizontal", &InputHandler::horizontal)
      .Field("vertical", &InputHandler::vertical)
      .Field("swingBall", &InputHandler::swingBall)
      .Field("jointPrefab", &InputHandler::jointPrefab)
      .Field("webShotPrefab", &InputHandler::webShotPrefab);
}

}  // namespace skyswing
