#pragma once
// A bystander of the streets. Its walking animation carries it (this component never
// moves it); every physics step a short line probe at chest height looks 1 m ahead and,
// while it is blocked, turns the bystander 90 degrees to the right. The first collision
// reported on it is fatal: it plays "death", stops colliding and is gone 3 s later.
#include "platform/animation/Animator.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class PopulationScript : public sky::Component {
 public:
  static constexpr float kProbeHeight = 1.0f;       // m above the bystander's origin
  static constexpr float kProbeLength = 1.0f;       // m ahead, along its forward direction
  static constexpr float kTurnDegrees = 90.0f;      // per blocked physics step, to the right
  static constexpr float kRemoveAfterSeconds = 3.0f;
  static constexpr const char* kDeathState = "death";

  // All four are made on the first frame; editor values in them do not survive.
  sky::Handle<sky::SceneObject> startpoint;
  sky::Handle<sky::SceneObject> endpoint;
  sky::RaycastHit hit;
  sky::Handle<sky::Animator> myanimator;
  bool isdead = false;

  void OnFirstFrame() override;
  void OnStep() override;
  void OnCollisionEnter(const sky::Collision& collision) override;

  static void Describe(sky::ComponentType<PopulationScript>& t);

 private:
  sky::SceneObject* MakeProbePoint(const char* name, const sky::Vector3& worldPosition);
  void Die();
};

}  // namespace skyswing
