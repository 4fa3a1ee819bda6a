/*
 * Registers the component with the scene's physics world on activation and takes it out again on
 * deactivation or destruction; Apply then puts the four vectors onto the body found on the same
 * object.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace sky {

void ConstantForce::Apply() {
  Rigidbody* body = GetComponent<Rigidbody>();
  // The body is looked up on every call, so one added, removed or disabled later is respected.
  if (!body || !body->isActiveAndEnabled()) return;
  const Vector3 zero;
  if (!(force == zero)) body->AddForce(force);
  if (!(relativeForce == zero)) body->AddRelativeForce(relativeForce);
  if (!(torque == zero)) body->AddTorque(torque);
  if (!(relativeTorque == zero)) body->AddRelativeTorque(relativeTorque);
}

void ConstantForce::OnActivate() { scene().System<PhysicsWorld>().AddConstantForce(*this); }

void ConstantForce::OnDeactivate() {
  if (auto* world = scene().FindSystem<PhysicsWorld>()) world->RemoveConstantForce(*this);
}

// After an ordinary deactivation this asks for the removal a second time.
void ConstantForce::OnDestroyed() { OnDeactivate(); }

void ConstantForce::Describe(ComponentType<ConstantForce>& t) {
  t.Field("force", &ConstantForce::force)
      .Field("relativeForce", &ConstantForce::relativeForce)
      .Field("torque", &ConstantForce::torque)
      .Field("relativeTorque", &ConstantForce::relativeTorque);
}

}  // namespace sky
