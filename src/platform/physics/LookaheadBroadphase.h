#pragma once
// Bullet's bounds-tree broadphase, with the leaves of moving objects grown ahead of their
// motion. Bullet re-fits a moving object's leaf in its tree, and looks for new pairs
// against both trees, whenever the object's bounds leave the leaf, which it grows by a
// fixed 5 cm only: a walking character leaves it every other step. Here a moving leaf is
// grown by that margin plus the object's motion over the next kLookaheadSteps steps (read
// from its last move, in the direction it moves, at most kMaxLookahead), so that steady
// motion re-fits it several times less often. Pairs are still every pair whose leaves
// overlap, as in Bullet: a pair may start a few steps before the bounds touch, and the
// narrow phase finds no contact in it until they do.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace sky {

class LookaheadBroadphase : public btDbvtBroadphase {
 public:
  static constexpr btScalar kLookaheadSteps = 8;
  static constexpr btScalar kMaxLookahead = 0.25f;  // m on each axis

  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;

 protected:
  // setAabb's work but the pairs; true when the proxy's leaf was fitted anew (its volume,
  // which holds the bounds, changed), false when the bounds stayed within it.
  bool Fit(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
  // After a fit: a pair for the proxy and each other whose leaf its leaf overlaps, found by
  // walking both trees, as Bullet does.
  void AddPairsFromTrees(btBroadphaseProxy* proxy);
  void AddPair(btBroadphaseProxy* a, btBroadphaseProxy* b);
};

}  // namespace sky
