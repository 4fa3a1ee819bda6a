#pragma once
#include "platform/physics/Collider.h"

namespace sky {

class SphereCollider : public Collider {
 public:
  ColliderField<float> radius{this, 0.5f};  // m, in local units; the largest axis of the scale applies

  ShapePtr CreateShape(const Vector3& scale, ShapeSpace* space) const override;
  ShapeParams shapeParams() const override;
  static void Describe(ComponentType<SphereCollider>& t);
};

}  // namespace sky
