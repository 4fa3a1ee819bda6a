#include "platform/physics/PhysicsDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/core/Prefetch.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace sky {
namespace {

bool RelatedBodies(const PhysicsEntry& a, const PhysicsEntry& b) {
  if (!a.body || !b.body || a.root != b.root) return false;
  if (a.body == b.body) return true;
  const Transform& ta = a.body->transform();
  const Transform& tb = b.body->transform();
  return ta.IsChildOf(&tb) || tb.IsChildOf(&ta);
}

// Pairs Bullet itself would drop (both sides static or kinematic) that still matter:
// a trigger volume against a body.
bool TriggerMeetsBody(const PhysicsEntry& a, const PhysicsEntry& b) {
  return (a.isTrigger() || b.isTrigger()) && (a.isBody() || b.isBody() || a.body || b.body);
}

// Whether the objects' bounds, as their proxies keep them (grown by the contact threshold),
// overlap. Apart, the shapes are farther apart than that threshold.
bool BoundsOverlap(const btCollisionObject& a, const btCollisionObject& b) {
  const btBroadphaseProxy* pa = a.getBroadphaseHandle();
  const btBroadphaseProxy* pb = b.getBroadphaseHandle();
  if (!pa || !pb) return true;
  return TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

}  // namespace

PhysicsDispatcher::PhysicsDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
  setNearCallback(&PhysicsDispatcher::NearCallback);
  for (const int round : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
    registerCollisionCreateFunc(round, BOX_SHAPE_PROXYTYPE, &capsuleBox_);
    registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, round, &capsuleBox_);
  }
}

PhysicsEntry* EntryOf(const btCollisionObject* object) {
  return object ? static_cast<PhysicsEntry*>(object->getUserPointer()) : nullptr;
}

bool ShouldInteract(const PhysicsEntry& a, const PhysicsEntry& b) {
  return Layers::ShouldCollide(a.layer, b.layer) && !RelatedBodies(a, b);
}

bool PhysicsDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const PhysicsEntry* ea = EntryOf(a);
  const PhysicsEntry* eb = EntryOf(b);
  if (!ea || !eb) return btCollisionDispatcher::needsCollision(a, b);
  if (!ShouldInteract(*ea, *eb)) return false;
  if ((ea->isTrigger() || eb->isTrigger()) && !BoundsOverlap(*a, *b)) return false;
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
    return TriggerMeetsBody(*ea, *eb) && (a->isActive() || b->isActive());
  return btCollisionDispatcher::needsCollision(a, b);
}

bool PhysicsDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
  // Bullet's test first: it reads the objects alone, and rules out every pair with a
  // trigger volume (most of a crowd's manifolds with points) before the entries are read.
  if (!btCollisionDispatcher::needsResponse(a, b)) return false;
  const PhysicsEntry* ea = EntryOf(a);
  const PhysicsEntry* eb = EntryOf(b);
  return !ea || !eb || ShouldInteract(*ea, *eb);
}

namespace {

// How many pairs ahead of the one being tested its proxies and test object are fetched, and
// then, half as far ahead, the collision objects (whose addresses the proxies hold).
constexpr ptrdiff_t kFetchPairsAhead = 8;
constexpr ptrdiff_t kFetchObjectsAhead = kFetchPairsAhead / 2;
// What the pair's test reads of the object: its pose, its shape, flags and user pointer.
void FetchObject(const btBroadphaseProxy* proxy) { PrefetchObject(static_cast<const btCollisionObject*>(proxy->m_clientObject)); }

}  // namespace

void PhysicsDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info, btDispatcher* dispatcher) {
  const int n = pairCache->getNumOverlappingPairs();
  passBegin_ = n > 0 ? pairCache->getOverlappingPairArrayPtr() : nullptr;
  passEnd_ = passBegin_ ? passBegin_ + n : nullptr;
  btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
  passBegin_ = passEnd_ = nullptr;
}

// Bullet walks the pairs in the array's order, and each pair's test starts with a chain of
// cache misses (proxies, objects, the test object) that the pass otherwise waits for one
// after another: the pairs a little ahead are asked for while this one is tested.
void PhysicsDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& base, const btDispatcherInfo& info) {
  auto& self = static_cast<PhysicsDispatcher&>(base);
  if (&pair >= self.passBegin_ && &pair < self.passEnd_) {
    if (const btBroadphasePair* ahead = &pair + kFetchPairsAhead; ahead < self.passEnd_) {
      __builtin_prefetch(ahead->m_pProxy0);
      __builtin_prefetch(ahead->m_pProxy1);
      if (ahead->m_algorithm) __builtin_prefetch(ahead->m_algorithm);
    }
    if (const btBroadphasePair* ahead = &pair + kFetchObjectsAhead; ahead < self.passEnd_) {
      FetchObject(ahead->m_pProxy0);
      FetchObject(ahead->m_pProxy1);
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, base, info);
}

bool PhysicsPairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
  const PhysicsEntry* a = EntryOf(static_cast<const btCollisionObject*>(pa->m_clientObject));
  const PhysicsEntry* b = EntryOf(static_cast<const btCollisionObject*>(pb->m_clientObject));
  if (!a || !b) return true;
  if (!ShouldInteract(*a, *b)) return false;
  if (a->isDynamic() || b->isDynamic()) return true;
  return TriggerMeetsBody(*a, *b);
}

}  // namespace sky
