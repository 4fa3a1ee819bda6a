/*
 * Turns forces and torques into pending sums or immediate velocity changes, and keeps the body
 * registered with the physics world while it is active. Force and Acceleration add to
 * pendingForce_ and pendingTorque_, which wait for the next step; Impulse and VelocityChange write
 * the public velocity fields at once, with frozen axes removed. The relative and at-position
 * variants all end in AddForce and AddTorque, which also wake the body.
 */
#include "platform/physics/Rigidbody.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace sky {

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  const float m = std::max(mass, PhysicsConstants::kMinMass);
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    // Scaling by the mass makes this a force: 3 m/s² on a 2 kg body adds 6 N.
    case ForceMode::Acceleration: pendingForce_ += force * m; break;
    // An impulse of 10 N·s on 5 kg adds 2 m/s, less any frozen axis.
    case ForceMode::Impulse: velocity += FrozenLinear(force / m); break;
    case ForceMode::VelocityChange: velocity += FrozenLinear(force); break;
  }
  WakeUp();
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
  AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingTorque_ += torque * std::max(mass, PhysicsConstants::kMinMass); break;
    case ForceMode::Impulse: angularVelocity += FrozenAngular(ApplyInverseInertia(torque)); break;
    case ForceMode::VelocityChange: angularVelocity += FrozenAngular(torque); break;
  }
  WakeUp();
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
  AddTorque(transform().TransformDirection(localTorque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  AddForce(force, mode);
  // The arm runs from the object's origin, which is the centre of mass: a force (0, 10, 0) applied
  // 1 m along +x gives a torque of (0, 0, 10).
  AddTorque(Vector3::Cross(worldPoint - transform().position(), force), mode);
}

// Only stores the target; a second call before the world takes it replaces the first.
void Rigidbody::MovePosition(const Vector3& p) { movePosition_ = p; }
void Rigidbody::MoveRotation(const Quaternion& q) { moveRotation_ = q.Normalized(); }

void Rigidbody::SetFreezeRotation(bool frozen) { freezeRotationX = freezeRotationY = freezeRotationZ = frozen; }

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

// A body that is not being simulated counts as awake.
bool Rigidbody::IsSleeping() const { return native_ && !native_->isActive(); }

void Rigidbody::WakeUp() {
  // Passing true makes Bullet activate kinematic bodies too, which it would otherwise leave alone.
  if (native_) native_->activate(true);
}

Vector3 Rigidbody::FrozenLinear(const Vector3& v) const {
  return {freezePositionX ? 0 : v.x, freezePositionY ? 0 : v.y, freezePositionZ ? 0 : v.z};
}

Vector3 Rigidbody::FrozenAngular(const Vector3& w) const {
  return {freezeRotationX ? 0 : w.x, freezeRotationY ? 0 : w.y, freezeRotationZ ? 0 : w.z};
}

// Without a native body, a mass of 5 gives an inertia of 0.4 * 5 = 2, so an angular impulse of 4
// adds 2 rad/s.
Vector3 Rigidbody::ApplyInverseInertia(const Vector3& angularImpulse) const {
  // Before the body is simulated its inertia is unknown: take that of a unit solid sphere.
  if (!native_) return angularImpulse / (0.4f * std::max(mass, PhysicsConstants::kMinMass));
  return FromBt(native_->getInvInertiaTensorWorld() * ToBt(angularImpulse));
}

void Rigidbody::OnActivate() { scene().System<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDeactivate() {
  // Unlike OnActivate, this accepts a scene with no physics world.
  if (auto* world = scene().FindSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

// An object deactivated before it is destroyed gets here a second time, so RemoveBody must accept
// a body that is already removed.
void Rigidbody::OnDestroyed() { OnDeactivate(); }

void Rigidbody::Describe(ComponentType<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass, MaxMagnitude{PhysicsConstants::kMaxFileMass})
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezePositionX", &Rigidbody::freezePositionX)
      .Field("freezePositionY", &Rigidbody::freezePositionY)
      .Field("freezePositionZ", &Rigidbody::freezePositionZ)
      .Field("freezeRotationX", &Rigidbody::freezeRotationX)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
      .Field("continuousCollision", &Rigidbody::continuousCollision)
      .Field("velocity", &Rigidbody::velocity, MaxMagnitude{PhysicsConstants::kMaxFileSpeed})
      .Field("angularVelocity", &Rigidbody::angularVelocity, MaxMagnitude{PhysicsConstants::kMaxFileSpeed});
  t.Operation("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace sky
