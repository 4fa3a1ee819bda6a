/*
 * Builds a Bullet box from full edge lengths and a scale, and gives the world the values it
 * compares to decide on a rebuild.
 */
#include "platform/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/FieldError.h"
#include "platform/physics/PhysicsConstants.h"

namespace sky {

ShapePtr BoxCollider::CreateShape(const Vector3& scale, ShapeSpace* space) const {
  const Vector3& size = this->size;
  Vector3 half = Vector3::Scale(size, scale) * 0.5f;
  if (size.x < 0 || size.y < 0 || size.z < 0) {
    ReportBadField(*this, "size", "edge lengths must not be negative, got " + ToString(size) + "; using their absolute values");
    half = Vector3::Scale(AbsScale(size), scale) * 0.5f;
  }
  // A size of (2, 0, 2) at scale 1 gives half extents of (1, 0, 1). The zero is raised to
  // kMinExtent here, before the margin is taken from the smallest of them.
  for (int i = 0; i < 3; ++i) half[i] = std::max(half[i], PhysicsConstants::kMinExtent);
  ShapePtr box = MakeShape<btBoxShape>(space, ToBt(half));
  // Bullet keeps the margin inside the box; thin boxes need a thinner one.
  box->setMargin(std::min(PhysicsConstants::kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
  return box;
}

// The leading 0 tells a box from a capsule, whose list starts with 2. The centre is listed
// although CreateShape leaves it out.
ShapeParams BoxCollider::shapeParams() const { return {{0, size->x, size->y, size->z, center->x, center->y, center->z}}; }

void BoxCollider::Describe(ComponentType<BoxCollider>& t) {
  DescribeCollider(t);
  t.Field("size", &BoxCollider::size, MaxMagnitude{PhysicsConstants::kMaxFileExtent});
}

}  // namespace sky
