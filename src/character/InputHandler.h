#pragma once
// The player's driver and main loop. On the player's first frame it assembles the other
// player components; every physics step it reads the input into the state manager and
// runs the state tick and the movement step; every frame the swing logic and the combat
// tick. It stops for good once the player's health reports death.
#include "platform/core/Math.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class StateManager;
class HandleMovement_PLayer;
class CombatHandler;
class Health;
class CameraManager;

class InputHandler : public sky::Component {
 public:
  sky::Handle<StateManager> states;
  sky::Handle<HandleMovement_PLayer> hMove;
  sky::Handle<CombatHandler> combatHandler;
  sky::Handle<Health> health;
  sky::Handle<CameraManager> camManager;          // hidden in the editor
  sky::Handle<sky::ConstantForce> constForce;     // hidden in the editor
  float horizontal = 0;
  float vertical = 0;
  sky::Handle<sky::SceneObject> swingBall;
  sky::Handle<sky::Rigidbody> swingBallRb;              // hidden in the editor
  sky::Handle<sky::ConstantForce> swingBallConstForce;  // hidden in the editor
  sky::TemplateRef jointPrefab;
  sky::TemplateRef webShotPrefab;

  // True when the facing lies strictly within angleThreshold degrees of targetDir.
  bool InAngle(const sky::Vector3& targetDir, float angleThreshold) const;

  void OnFirstFrame() override;
  void OnStep() override;
  void OnFrame() override;

  static void Describe(sky::ComponentType<InputHandler>& t);

 private:
  void UpdateStateFromInput();
  void ReadButtons();
  sky::Vector3 CameraRelative(float forwardAmount, float sideAmount) const;
  void HandleRun();
  void FixesPlayerMeshes();
  bool dead() const;
};

}  // namespace skyswing
