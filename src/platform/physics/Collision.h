#pragma once
// What a collision callback receives: the other side of the contact, seen from the
// component's own object.
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
  Vector3 point;           // world, m
  Vector3 normal;          // world, from the other collider toward this one
  float separation = 0;    // m, negative while the two overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other body, none when the other collider is static
  std::vector<ContactPoint> contacts;  // the deepest point of each pair of shapes in contact
  Vector3 relativeVelocity;        // m/s, the other side's velocity minus this side's, before the step

  SceneObject* gameObject() const;  // the other collider's object
};

}  // namespace sky
