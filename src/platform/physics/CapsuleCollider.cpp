/*
 * Builds a Bullet capsule from a radius, an end-to-end height and an axis. CreateShape replaces
 * bad fields first, then applies the scale. It hands MakeCapsule the straight part alone, because
 * Bullet's capsule height leaves out the caps.
 */
#include "platform/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <fmt/format.h>

#include "platform/physics/FieldError.h"
#include "platform/physics/PhysicsConstants.h"

namespace sky {
namespace {

struct CapsuleSize {
  float radius;
  float cylinder;  // length of the straight part between the caps
};

// Bullet's capsule is along local y unless made along x or z.
ShapePtr MakeCapsule(int axis, const CapsuleSize& s, ShapeSpace* space) {
  if (axis == 0) return MakeShape<btCapsuleShapeX>(space, s.radius, s.cylinder);
  if (axis == 2) return MakeShape<btCapsuleShapeZ>(space, s.radius, s.cylinder);
  return MakeShape<btCapsuleShape>(space, s.radius, s.cylinder);
}

}  // namespace

ShapePtr CapsuleCollider::CreateShape(const Vector3& scale, ShapeSpace* space) const {
  int axis = direction;
  if (axis < 0 || axis > 2) {
    ReportBadField(*this, "direction", fmt::format("must be 0 (x), 1 (y) or 2 (z), got {}; using 1", axis));
    axis = 1;
  }
  float r = radius, h = height;
  if (!(r >= 0) || !(h >= 0)) {
    // One report is made even when both are negative; it names the radius, and both become 0.
    ReportBadField(*this, r >= 0 ? "height" : "radius", fmt::format("must not be negative, got {}; using 0", r >= 0 ? h : r));
    r = std::max(r, 0.0f);
    h = std::max(h, 0.0f);
  }
  // The height scales along the capsule's axis, the radius by the larger of the other two scales.
  // With axis 1, radius 0.5, height 2 and scale (1, 2, 3), the radius becomes 1.5 and the height
  // 4, leaving a straight part of 1.
  const float along = scale[axis];
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float rs = std::max(r * across, PhysicsConstants::kMinExtent);
  // A height below twice the radius leaves no straight part, so the shape is a sphere of that
  // radius.
  return MakeCapsule(axis, {rs, std::max(h * along - 2 * rs, 0.0f)}, space);
}

ShapeParams CapsuleCollider::shapeParams() const {
  return {{2, radius, height, static_cast<float>(direction), center->x, center->y, center->z}};
}

void CapsuleCollider::Describe(ComponentType<CapsuleCollider>& t) {
  DescribeCollider(t);
  t.Field("radius", &CapsuleCollider::radius, MaxMagnitude{PhysicsConstants::kMaxFileExtent})
      .Field("height", &CapsuleCollider::height, MaxMagnitude{PhysicsConstants::kMaxFileExtent}).Field("direction", &CapsuleCollider::direction);
}

}  // namespace sky
