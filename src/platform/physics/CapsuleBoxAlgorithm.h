#pragma once
// Contacts of a capsule or a sphere against a box, worked out exactly instead of by
// Bullet's general convex pair test (GJK, and EPA once the shapes' cores overlap).
// Both are round shapes around a core: a capsule is a segment grown by its radius, a
// sphere a point (a segment of no length) grown by its radius, and Bullet's box is its
// core box, inset by the box's margin, grown by that margin. The closest points of a
// segment and a box, or the least push that parts them when they overlap, have closed
// forms; the contact is reported in the form the general test reports it (one point a
// step into the pair's persistent manifold, normal from the second object toward the
// first, point on the second), so that the solver and the contact callbacks see the same
// contacts, to the general test's own precision.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btPersistentManifold;

namespace sky {

// Where a segment a..b and a box of half extents h centred at the origin (both in the
// box's frame) are nearest, or overlap most. `separation` is their distance, or minus the
// least push that parts them when they overlap; `normal` (unit) points from the box toward
// the segment, along which the segment is nearest, or is to be pushed; `onSegment` is the
// segment's point nearest the box, or deepest inside it.
struct SegmentBoxContact {
  btScalar separation = 0;
  btVector3 normal{0, 1, 0};
  btVector3 onSegment{0, 0, 0};
};
SegmentBoxContact ContactOfSegmentAndBox(const btVector3& a, const btVector3& b, const btVector3& halfExtents);
// The same worked out piece by piece for every segment: the segment is cut where it crosses
// the box's face planes, and the nearest point sought on each piece. ContactOfSegmentAndBox
// skips placing the cuts for a segment that crosses none (most of them: a character over
// the ground, beside a wall) and gives the same result, bit for bit.
SegmentBoxContact ContactOfSegmentAndBoxByPieces(const btVector3& a, const btVector3& b, const btVector3& halfExtents);

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  // For a pair of a capsule or sphere and a box, in either order.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

  CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1);
  ~CapsuleBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& info,
                                 btManifoldResult* result) override;
  void getAllContactManifolds(btManifoldArray& manifolds) override;

 private:
  btPersistentManifold* manifold_;  // the pair's, or the compound's it is a part of
  bool ownManifold_ = false;
};

}  // namespace sky
