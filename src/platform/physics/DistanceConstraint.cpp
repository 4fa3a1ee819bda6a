#include "platform/physics/DistanceConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace sky {
namespace {
constexpr btScalar kDegenerate = btScalar(1e-6);  // m; closer than this the direction is undefined
}

DistanceConstraint::DistanceConstraint(btRigidBody& body, const btVector3& localPoint, const btVector3& worldAnchor,
                                       btScalar length, bool rope, btScalar erp)
    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, body),
      localPoint_(localPoint),
      anchor_(worldAnchor),
      length_(length),
      rope_(rope),
      erp_(erp) {}

btVector3 DistanceConstraint::BodyPoint() const { return m_rbA.getCenterOfMassTransform() * localPoint_; }

void DistanceConstraint::getInfo1(btConstraintInfo1* info) {
  const btScalar d = (BodyPoint() - anchor_).length();
  // A slack rope exerts nothing.
  info->m_numConstraintRows = rope_ && d < length_ ? 0 : 1;
  info->nub = 6 - info->m_numConstraintRows;
}

void DistanceConstraint::getInfo2(btConstraintInfo2* info) {
  const btVector3 p = BodyPoint();
  btVector3 offset = p - anchor_;
  const btScalar d = offset.length();
  const btVector3 n = d > kDegenerate ? offset / d : btVector3(0, 1, 0);
  const btVector3 r = p - m_rbA.getCenterOfMassPosition();
  const btVector3 angular = r.cross(n);
  for (int i = 0; i < 3; ++i) {
    info->m_J1linearAxis[i] = n[i];
    info->m_J1angularAxis[i] = angular[i];
  }
  // Drive the speed along the line so that the length error shrinks by erp per step.
  info->m_constraintError[0] = info->fps * erp_ * (length_ - d);
  if (rope_) info->m_upperLimit[0] = 0;  // may only pull toward the anchor
}

}  // namespace sky
