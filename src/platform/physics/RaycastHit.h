#pragma once
#include "platform/core/Math.h"

namespace sky {

class Collider;
class Rigidbody;
class Transform;

// The nearest hit of a ray or line cast.
struct RaycastHit {
  Vector3 point;        // world, m
  Vector3 normal;       // world, the surface normal at the point
  float distance = 0;   // m from the ray's origin
  Collider* collider = nullptr;
  int triangleIndex = -1;  // for a triangle mesh, the triangle hit

  Rigidbody* rigidbody() const;  // the body the collider belongs to, if any
  Transform* transform() const;  // the collider's transform
};

}  // namespace sky
