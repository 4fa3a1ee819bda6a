#pragma once
// A simulated rigid body. Its fields are the editor settings and are read and written
// outright by game code; the physics world pushes changes into Bullet before each step
// and writes the simulated pose and velocities back after it. The body's centre of mass
// is its object's origin; its shape is made of the colliders on its object and on child
// objects that have no body of their own.
#include <optional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

class btRigidBody;

namespace sky {

class PhysicsWorld;

enum class ForceMode {
  Force,           // N, spread over the next step: Δv = F·dt/m
  Acceleration,    // m/s², spread over the next step: Δv = a·dt
  Impulse,         // N·s, at once: Δv = J/m
  VelocityChange,  // m/s, at once: Δv = v
};

template <>
struct EnumNames<ForceMode> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
};

class Rigidbody : public Component {
 public:
  float mass = 1;             // kg
  float drag = 0;             // 1/s: each step v ← v / (1 + drag·dt)
  float angularDrag = 0.05f;  // 1/s: the same for the angular velocity
  bool useGravity = true;
  bool isKinematic = false;   // follows its scene object; pushes dynamic bodies, is not pushed
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;  // world axes
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;  // world axes
  bool continuousCollision = false;  // sweeps fast motion so that thin walls are not passed
  Vector3 velocity;                  // m/s
  Vector3 angularVelocity;           // rad/s about world axes

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
  // A force applied at a world point: the force on the centre plus the torque about it.
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  // Kinematic bodies: reach this pose during the next step (dynamic bodies are placed there).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);
  void SetFreezeRotation(bool frozen);  // all three rotation axes

  Vector3 position() const;
  Quaternion rotation() const;
  bool IsSleeping() const;
  void WakeUp();

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;  // also unregisters: children of a destroyed object are not always deactivated first
  static void Describe(ComponentType<Rigidbody>& t);

 private:
  friend class PhysicsWorld;
  Vector3 FrozenLinear(const Vector3& v) const;   // v with frozen position axes removed
  Vector3 FrozenAngular(const Vector3& w) const;  // w with frozen rotation axes removed
  Vector3 ApplyInverseInertia(const Vector3& angularImpulse) const;

  Vector3 pendingForce_;   // N, applied over the next step
  Vector3 pendingTorque_;  // N·m, applied over the next step
  std::optional<Vector3> movePosition_;
  std::optional<Quaternion> moveRotation_;
  btRigidBody* native_ = nullptr;  // set by the world while the body is simulated
};

}  // namespace sky
