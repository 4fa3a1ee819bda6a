#include "platform/physics/ShapeRay.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>
#include <initializer_list>

namespace sky {
namespace {

// The nearest t in [0, 1] where o + t·d enters the shape, all in the shape's frame.
struct LocalHit {
  btScalar t;
  btVector3 normal;
};

// Whether o is strictly inside the box: then no ray from it enters the box (Box below finds
// each axis's entry behind the start), whichever way it goes.
bool InsideBox(const btVector3& half, const btVector3& o) {
  return std::abs(o[0]) < half[0] && std::abs(o[1]) < half[1] && std::abs(o[2]) < half[2];
}

ShapeRayResult Box(const btVector3& half, const btVector3& o, const btVector3& d, LocalHit& out) {
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (o[i] < -half[i] || o[i] > half[i]) return ShapeRayResult::Miss;
      continue;
    }
    btScalar a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > enter) {
      enter = a;
      enterAxis = i;
    }
    leave = std::min(leave, b);
  }
  // Entering behind the start means the start is inside (or the box is behind it).
  if (enterAxis < 0 || enter > leave || enter < 0 || enter > 1) return ShapeRayResult::Miss;
  out.t = enter;
  out.normal = btVector3(0, 0, 0);
  out.normal[enterAxis] = d[enterAxis] > 0 ? -1 : 1;
  return ShapeRayResult::Hit;
}

// Whether o is inside the sphere of `radius` around the origin, or on it (no ray from it
// enters).
bool InsideSphere(btScalar radius, const btVector3& o) { return o.dot(o) - radius * radius <= 0; }

// Where o + t·d meets the sphere of `radius` around c from outside; false if the start is
// inside it or the ray passes by.
bool SphereEntry(const btVector3& c, btScalar radius, const btVector3& o, const btVector3& d, btScalar& t) {
  const btVector3 m = o - c;
  const btScalar cc = m.dot(m) - radius * radius;
  if (cc <= 0) return false;
  const btScalar a = d.dot(d), b = m.dot(d);
  const btScalar disc = b * b - a * cc;
  if (b >= 0 || disc < 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  return true;
}

ShapeRayResult Sphere(btScalar radius, const btVector3& o, const btVector3& d, LocalHit& out) {
  btScalar t;
  if (!SphereEntry(btVector3(0, 0, 0), radius, o, d, t) || t > 1) return ShapeRayResult::Miss;
  out.t = t;
  out.normal = (o + d * t).normalized();
  return ShapeRayResult::Hit;
}

// Whether o is within `radius` of the capsule's core segment.
bool InsideCapsule(int axis, btScalar radius, btScalar halfHeight, const btVector3& o) {
  btVector3 nearest(0, 0, 0);
  nearest[axis] = btClamped(o[axis], -halfHeight, halfHeight);
  return (o - nearest).length2() <= radius * radius;
}

// The start is outside the capsule (InsideCapsule is false).
ShapeRayResult Capsule(int axis, btScalar radius, btScalar halfHeight, const btVector3& o, const btVector3& d, LocalHit& out) {
  btScalar best = BT_LARGE_FLOAT;
  btVector3 normal(0, 0, 0);
  // The straight side: the infinite cylinder around the axis, within the segment.
  btVector3 o2 = o, d2 = d;
  o2[axis] = 0;
  d2[axis] = 0;
  const btScalar a = d2.dot(d2), b = o2.dot(d2), cc = o2.dot(o2) - radius * radius;
  if (a > 0 && cc > 0 && b < 0) {
    const btScalar disc = b * b - a * cc;
    if (disc >= 0) {
      const btScalar t = (-b - std::sqrt(disc)) / a;
      const btScalar along = o[axis] + d[axis] * t;
      if (along >= -halfHeight && along <= halfHeight) {
        best = t;
        normal = (o2 + d2 * t).normalized();
      }
    }
  }
  // The two caps.
  for (const btScalar end : {-halfHeight, halfHeight}) {
    btVector3 c(0, 0, 0);
    c[axis] = end;
    btScalar t;
    if (SphereEntry(c, radius, o, d, t) && t < best) {
      best = t;
      normal = (o + d * t - c).normalized();
    }
  }
  if (best > 1) return ShapeRayResult::Miss;
  out.t = best;
  out.normal = normal;
  return ShapeRayResult::Hit;
}

}  // namespace

ShapeRayResult RayTestShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                            ShapeRayHit& hit) {
  // Into the shape's frame by the transposed rotation, without making the inverse pose. A
  // ray that starts inside (as a character's probe does in its own collider) is told from
  // the start alone, before its direction is turned.
  const btVector3 o = pose.invXform(from);
  const auto direction = [&] { return (to - from) * pose.getBasis(); };
  LocalHit local{};
  ShapeRayResult result;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      if (InsideBox(half, o)) return ShapeRayResult::Miss;
      result = Box(half, o, direction(), local);
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
      if (InsideSphere(radius, o)) return ShapeRayResult::Miss;
      result = Sphere(radius, o, direction(), local);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int axis = capsule.getUpAxis();
      if (InsideCapsule(axis, capsule.getRadius(), capsule.getHalfHeight(), o)) return ShapeRayResult::Miss;
      result = Capsule(axis, capsule.getRadius(), capsule.getHalfHeight(), o, direction(), local);
      break;
    }
    default:
      return ShapeRayResult::NotExact;
  }
  if (result != ShapeRayResult::Hit) return result;
  hit.fraction = local.t;
  hit.normal = (pose.getBasis() * local.normal).normalized();
  return ShapeRayResult::Hit;
}

}  // namespace sky
