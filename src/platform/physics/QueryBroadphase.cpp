#include "platform/physics/QueryBroadphase.h"

namespace sky {

btBroadphaseProxy* QueryBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int group,
                                                int mask, btDispatcher* dispatcher) {
  btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  grid_.Insert(proxy, aabbMin, aabbMax);
  return proxy;
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  grid_.Remove(proxy);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*) {
  // The grid keeps the leaf's volume, which holds the bounds until the leaf is fitted anew.
  if (!Fit(proxy, aabbMin, aabbMax)) return;
  const btDbvtVolume& leaf = static_cast<btDbvtProxy*>(proxy)->leaf->volume;
  grid_.Move(proxy, leaf.Mins(), leaf.Maxs());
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
