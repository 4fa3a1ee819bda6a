#pragma once
// Which pairs of collision objects interact: the layer collision matrix, a body and the
// colliders of its own hierarchy never meet, static colliders never meet each other, and
// a trigger volume meets static and kinematic bodies too (Bullet skips such pairs). A pair
// with a trigger volume, which needs an overlap and no contact points, gets its contact test
// only while the bounds the two objects' proxies keep overlap.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include "platform/physics/CapsuleBoxAlgorithm.h"

namespace sky {

struct PhysicsEntry;

PhysicsEntry* EntryOf(const btCollisionObject* object);
// Layers allow the pair and neither side is part of the other's body hierarchy.
bool ShouldInteract(const PhysicsEntry& a, const PhysicsEntry& b);

// Capsules and spheres against boxes use CapsuleBoxAlgorithm; every other pair Bullet's own.
class PhysicsDispatcher : public btCollisionDispatcher {
 public:
  explicit PhysicsDispatcher(btCollisionConfiguration* configuration);
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
  // Bullet's pass over the pairs, each pair's lines fetched a few pairs ahead (see NearCallback).
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info, btDispatcher* dispatcher) override;

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

  CapsuleBoxAlgorithm::CreateFunc capsuleBox_;
  // The pair array of the pass under way, to look ahead in.
  const btBroadphasePair* passBegin_ = nullptr;
  const btBroadphasePair* passEnd_ = nullptr;
};

class PhysicsPairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace sky
