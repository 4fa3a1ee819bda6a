#pragma once
// A Bullet constraint with one row: the distance between a point on a body and a fixed
// world point. Unlike a point-to-point constraint it leaves the body free to turn, so a
// held ball swings on its line without being spun by it.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace sky {

class DistanceConstraint : public btTypedConstraint {
 public:
  DistanceConstraint(btRigidBody& body, const btVector3& localPoint, const btVector3& worldAnchor, btScalar length, bool rope,
                     btScalar erp);

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

  btScalar length() const { return length_; }

 private:
  btVector3 BodyPoint() const;  // the held point, world coordinates

  btVector3 localPoint_;
  btVector3 anchor_;
  btScalar length_;
  bool rope_;
  btScalar erp_;
};

}  // namespace sky
