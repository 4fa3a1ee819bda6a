#pragma once
// Bullet's Dbvt broadphase (two bounds trees, for pairing and for large queries; moving
// leaves grown ahead of their motion, see LookaheadBroadphase) with a QueryGrid of the
// objects beside it, kept up to date on every proxy made, destroyed or fitted into a new
// leaf (the grid keeps each object's leaf volume, so steady motion within the leaf costs
// it nothing). Ray and box queries that cover a small region are answered from the grid;
// the others walk the trees as before. Both find every object whose bounds the query
// meets, so the answers are the same.
#include "platform/physics/LookaheadBroadphase.h"
#include "platform/physics/QueryGrid.h"

namespace sky {

class QueryBroadphase : public LookaheadBroadphase {
 public:
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback, const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  // A ray (without a swept box) whose callback takes collision objects from the grid.
  void RayTestObjects(const btVector3& rayFrom, const btVector3& rayTo, QueryGrid::ObjectRay& callback);

  // Off, every query walks the trees (to compare the two ways).
  bool useGrid = true;
  QueryGrid& grid() { return grid_; }

 private:
  struct LeafPairs;
  QueryGrid grid_;
};

}  // namespace sky
