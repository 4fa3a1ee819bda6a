/*
 * Answers what an entry's Bullet object is and which collider a hit on it means, and destroys that
 * object in place.
 */
#include "platform/physics/PhysicsEntry.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/physics/Rigidbody.h"

namespace sky {

PhysicsEntry::PhysicsEntry(Kind k, SceneObject& o, Rigidbody* b, void* shapeRoom, size_t shapeBytes)
    : kind(k), object(&o), body(b), shapeSpace(shapeRoom, shapeBytes) {}
PhysicsEntry::~PhysicsEntry() = default;

// The destructor is virtual, so a btRigidBody is destroyed whole; its memory stays with the cell.
void PhysicsEntry::DestroyNative::operator()(btCollisionObject* native) const { native->~btCollisionObject(); }

// Reads the kinematic flag last pushed to Bullet, not the component's current field.
bool PhysicsEntry::isDynamic() const { return kind == Kind::Body && !state.kinematic; }

btRigidBody* PhysicsEntry::rigid() const { return kind == Kind::Body ? static_cast<btRigidBody*>(native.get()) : nullptr; }

Collider* PhysicsEntry::ColliderAt(int childIndex) const {
  if (!compound) return colliders.empty() ? nullptr : colliders.front();
  // Children are added in colliders order, so with two colliders index 1 is the second and 2 gives
  // null.
  return childIndex >= 0 && childIndex < static_cast<int>(colliders.size()) ? colliders[childIndex] : nullptr;
}

}  // namespace sky
