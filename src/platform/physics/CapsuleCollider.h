#pragma once
#include "platform/physics/Collider.h"

namespace sky {

class CapsuleCollider : public Collider {
 public:
  ColliderField<float> radius{this, 0.5f};  // m, in local units
  ColliderField<float> height{this, 2};     // m, end to end including both caps, in local units
  ColliderField<int> direction{this, 1};    // the local axis the capsule lies along: 0 x, 1 y, 2 z

  ShapePtr CreateShape(const Vector3& scale, ShapeSpace* space) const override;
  ShapeParams shapeParams() const override;
  static void Describe(ComponentType<CapsuleCollider>& t);
};

}  // namespace sky
