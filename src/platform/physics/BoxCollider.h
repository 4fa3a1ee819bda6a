#pragma once
#include "platform/physics/Collider.h"

namespace sky {

class BoxCollider : public Collider {
 public:
  ColliderField<Vector3> size{this, {1, 1, 1}};  // m, full edge lengths in local units

  ShapePtr CreateShape(const Vector3& scale, ShapeSpace* space) const override;
  ShapeParams shapeParams() const override;
  static void Describe(ComponentType<BoxCollider>& t);
};

}  // namespace sky
