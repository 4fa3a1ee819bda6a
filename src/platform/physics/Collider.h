#pragma once
// Base of every collider. A collider belongs to the physics body on its object or on its
// nearest ancestor with one; without a body it is static. A trigger volume reports
// overlaps (enter, stay, leave) and has no physical response. Enable and disable it with
// SetEnabled; disabling ends its contacts with a leave. The fields the shape is built from
// are ColliderFields: writing one makes the world check this collider before its next step.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/SlotList.h"
#include "platform/physics/ColliderField.h"
#include "platform/physics/ShapeSpace.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

class btCollisionShape;

namespace sky {

class PhysicsWorld;
class Rigidbody;
struct PhysicsEntry;

// The values a collider's shape is built from; the world rebuilds the shape when they change.
struct ShapeParams {
  std::array<float, 8> values{};
  bool operator==(const ShapeParams&) const = default;
};

// Where a collider sits in its body's frame (see PhysicsWorld::PoseInBody).
struct ColliderPose {
  Vector3 position{};
  Quaternion rotation{};
  bool operator==(const ColliderPose&) const = default;
};

class Collider : public Component {
 public:
  ColliderField<Vector3> center{this, {}};  // local offset of the shape from the object's origin, m
  ColliderField<bool> isTrigger{this, false};

  // The body this collider moves with: the one it was placed in by the world, else the
  // body on its object or nearest ancestor. None for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;  // also unregisters: children of a destroyed object are not always deactivated first

  // The shape in the collider's own frame (centre not applied), sized by the absolute
  // world scale of its object, built in `space` where it fits there (none: on the heap).
  // Bad field values are reported and replaced by safe ones.
  virtual ShapePtr CreateShape(const Vector3& scale, ShapeSpace* space) const = 0;
  virtual ShapeParams shapeParams() const = 0;
  virtual bool canMove() const { return true; }  // false for shapes that only work static
  // False for a type whose shape depends on fields that are not ColliderFields (a mesh's
  // vertex lists): the world compares those colliders' fields every step.
  virtual bool fieldsTracked() const { return true; }

 protected:
  template <class T>
  static void DescribeCollider(ComponentType<T>& t) {
    t.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
  }

 private:
  friend class PhysicsWorld;
  friend void OnColliderFieldWritten(Collider& collider);
  PhysicsWorld* world_ = nullptr;  // the world it is registered with, none while not simulated
  PhysicsEntry* entry_ = nullptr;  // where the world placed it, none while not simulated
  uint64_t stamp_ = ~uint64_t{0};  // transform change stamp seen at the last sync
  ShapeParams builtParams_;
  Vector3 builtScale_;
  ColliderPose builtInBody_;  // its pose in its body's frame when the body's shape was built
  bool builtTrigger_ = false;
  size_t worldSlot_ = kNoSlot;  // its index in the world's collider list
  size_t fieldCheckSlot_ = kNoSlot;  // its index in the world's list of colliders to check
  size_t untrackedSlot_ = kNoSlot;   // its index in the world's list of colliders checked every step
};

}  // namespace sky
