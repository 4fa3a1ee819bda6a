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
//
// Bullet moves a leaf that was not updated in the last step into the fixed set (the tree of
// a level's statics), and back when it moves again, each a remove and an insert. An object
// that moves with another, as a trigger volume riding a body does, can be kept among the
// moving leaves instead (KeepMoving): it is then in a list of its own rather than Bullet's
// stage lists, and its leaf stays in the moving set whether it is updated or not. (A wider
// leaf for such objects, refitted less often, cost more in the pairs it made than it saved.)
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace sky {

class LookaheadBroadphase : public btDbvtBroadphase {
 public:
  // A refit (a tree update and the leaf's cells and pairs sought again) costs far more than
  // the few extra pairs a longer reach makes, but only up to the reach's cap: a larger cap
  // pairs the bodies of a pile with many more neighbours. Sixteen steps let a walker's
  // leaf reach the cap ahead and hold its small drifts sideways and up and down.
  static constexpr btScalar kLookaheadSteps = 16;
  static constexpr btScalar kMaxLookahead = 0.25f;  // m on each axis

  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  // From now on the proxy's leaf stays among the moving leaves (see above); its volume and
  // pairs are left as they are. Calling it again does nothing.
  void KeepMoving(btBroadphaseProxy* proxy);
  static bool KeptMoving(const btBroadphaseProxy* proxy);

 protected:
  // setAabb's work but the pairs; true when the proxy's leaf was fitted anew (its volume,
  // which holds the bounds, changed), false when the bounds stayed within it.
  bool Fit(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
  // After a fit: a pair for the proxy and each other whose leaf its leaf overlaps, found by
  // walking both trees, as Bullet does.
  void AddPairsFromTrees(btBroadphaseProxy* proxy);
  void AddPair(btBroadphaseProxy* a, btBroadphaseProxy* b);

 private:
  // The stage of a proxy kept moving: in keptMoving_ rather than a stage list, its leaf in
  // the moving set.
  static constexpr int kKeptMoving = STAGECOUNT + 1;
  btDbvtProxy* keptMoving_ = nullptr;
};

}  // namespace sky
