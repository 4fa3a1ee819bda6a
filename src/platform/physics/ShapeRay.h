#pragma once
// Exact ray tests against Bullet's box, sphere and capsule shapes, for the world's ray
// queries: Bullet itself casts a zero-radius sphere against every convex shape, an
// iterative method that is several times slower and stops within about a centimetre of
// the surface. As with Bullet's test, a ray that starts inside a shape does not hit it.
#include <LinearMath/btTransform.h>

class btCollisionShape;

namespace sky {

struct ShapeRayHit {
  btScalar fraction = 1;  // of the way from `from` to `to`
  btVector3 normal{0, 0, 0};  // world space, unit length
};

enum class ShapeRayResult { Hit, Miss, NotExact };  // NotExact: not a shape tested here

// The ray from `from` to `to` (world space) against `shape` placed at `pose`.
ShapeRayResult RayTestShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                            ShapeRayHit& hit);

}  // namespace sky
