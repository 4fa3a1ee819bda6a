#include "platform/physics/QueryBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace sky {

btBroadphaseProxy* QueryBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int group,
                                                int mask, btDispatcher* dispatcher) {
  btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  grid_.Insert(proxy, aabbMin, aabbMax);
  return proxy;
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  grid_.Remove(proxy);
  LookaheadBroadphase::destroyProxy(proxy, dispatcher);
}

// The pairs of a leaf just fitted, from the grid: each object whose box (which holds its
// leaf) overlaps the leaf is a candidate; a pair for each whose leaf does.
struct QueryBroadphase::LeafPairs : QueryGrid::ObjectBox {
  LeafPairs(QueryBroadphase& b, btDbvtProxy& p) : broadphase(b), proxy(p) {}
  void processObject(btCollisionObject& object) override {
    auto* other = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    if (other != &proxy && Intersect(other->leaf->volume, proxy.leaf->volume)) broadphase.AddPair(other, &proxy);
  }
  QueryBroadphase& broadphase;
  btDbvtProxy& proxy;
};

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*) {
  // The grid keeps the leaf's volume, which holds the bounds until the leaf is fitted anew.
  if (!Fit(proxy, aabbMin, aabbMax)) return;
  auto* dbvtProxy = static_cast<btDbvtProxy*>(proxy);
  const btDbvtVolume& leaf = dbvtProxy->leaf->volume;
  grid_.Move(proxy, leaf.Mins(), leaf.Maxs());
  if (m_deferedcollide) return;
  // A leaf's few neighbours are found in its cells rather than by walking both trees from
  // their roots (the fixed one holds every static of the level); the same pairs either way.
  LeafPairs pairs(*this, *dbvtProxy);
  if (!useGrid || !grid_.BoxTest(leaf.Mins(), leaf.Maxs(), pairs)) AddPairsFromTrees(proxy);
}

void QueryBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  if (useGrid && grid_.RayTest(rayFrom, rayTo, callback, aabbMin, aabbMax)) return;
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
}

void QueryBroadphase::RayTestObjects(const btVector3& rayFrom, const btVector3& rayTo, QueryGrid::ObjectRay& callback) {
  if (useGrid && grid_.RayTest(rayFrom, rayTo, callback)) return;
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback);
}

void QueryBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  if (useGrid && grid_.AabbTest(aabbMin, aabbMax, callback)) return;
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

}  // namespace sky
