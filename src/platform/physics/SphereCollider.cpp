/*
 * Builds a Bullet sphere from the local radius and the object's scale.
 */
#include "platform/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <fmt/format.h>

#include "platform/physics/FieldError.h"
#include "platform/physics/PhysicsConstants.h"

namespace sky {

ShapePtr SphereCollider::CreateShape(const Vector3& scale, ShapeSpace* space) const {
  float r = radius;
  // The negated test also catches NaN, which `r < 0` would let through.
  if (!(r >= 0)) {
    ReportBadField(*this, "radius", fmt::format("must not be negative, got {}; using 0", r));
    r = 0;
  }
  const float s = std::max({scale.x, scale.y, scale.z});
  // Radius 0.5 under scale (1, 3, 2) gives 1.5; results below kMinExtent are raised to it.
  return MakeShape<btSphereShape>(space, std::max(r * s, PhysicsConstants::kMinExtent));
}

ShapeParams SphereCollider::shapeParams() const { return {{1, radius, 0, 0, center->x, center->y, center->z}}; }

void SphereCollider::Describe(ComponentType<SphereCollider>& t) {
  DescribeCollider(t);
  t.Field("radius", &SphereCollider::radius, MaxMagnitude{PhysicsConstants::kMaxFileExtent});
}

}  // namespace sky
