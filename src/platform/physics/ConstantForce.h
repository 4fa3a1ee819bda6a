#pragma once
// Adds its force and torque to the physics body on its object every step while it is
// enabled, as plain (mass-aware) forces.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class ConstantForce : public Component {
 public:
  Vector3 force;           // N, world axes
  Vector3 relativeForce;   // N, the object's local axes
  Vector3 torque;          // N·m, world axes
  Vector3 relativeTorque;  // N·m, local axes

  void Apply();  // one step's worth, onto the body of this object (none: nothing)

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;  // also unregisters: children of a destroyed object are not always deactivated first
  static void Describe(ComponentType<ConstantForce>& t);
};

}  // namespace sky
