// Fetching ahead what a step will read. Between two steps the rest of a frame (animation,
// drawing, the graphics driver) walks over the caches, and a step then finds next to
// nothing of its own there: Bullet's passes and the world's sync go from one object to the
// next through pointers, so every line they need is a cache miss waited for alone. Before
// the sync, the lines of the moving entries (their cells: entry, Bullet object, shape),
// their broadphase proxies and leaves, the scene objects the sync reads, the pair cache's
// pairs with both objects of each, and the contact manifolds are asked for in a few quick
// passes, each pass reading only what the one before it fetched: hundreds of misses are
// then in flight together, and the step that follows finds its lines in the cache.
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldNative.h"

#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Prefetch.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace sky {
namespace {

const btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) { return static_cast<const btCollisionObject*>(proxy->m_clientObject); }

}  // namespace

template <class Fn>
void PhysicsWorld::ForEachMovingEntry(Fn&& fn) const {
  for (PhysicsEntry* e : bodies_) fn(*e);
  for (PhysicsEntry* e : triggers_)
    if (e->body) fn(*e);
}

void PhysicsWorld::PrefetchStep() const {
  PrefetchBytes(bodies_.items().data(), bodies_.size() * sizeof(PhysicsEntry*));
  PrefetchBytes(triggers_.items().data(), triggers_.size() * sizeof(PhysicsEntry*));
  // The cells themselves: the entries' addresses are all the lists hold. A volume's cell is
  // sized for a body: the part its plain collision object leaves unused is skipped.
  const size_t bodyCell = movingCells_.cellBytes();
  const size_t volumeObjectEnd = movingCells_.nativeOffset() + sizeof(btCollisionObject);
  const size_t shapeAt = movingCells_.shapeOffset();
  ForEachMovingEntry([&](const PhysicsEntry& e) {
    if (e.isBody()) {
      PrefetchBytes(&e, bodyCell);
      return;
    }
    PrefetchBytes(&e, volumeObjectEnd);
    PrefetchBytes(reinterpret_cast<const std::byte*>(&e) + shapeAt, EntryPool::kShapeBytes);
  });
  // What the cells point to.
  ForEachMovingEntry([](const PhysicsEntry& e) {
    PrefetchBytes(e.native->getBroadphaseHandle(), sizeof(btDbvtProxy));
    PrefetchObject(e.body);
    PrefetchObject(&e.object->transform());
    PrefetchBytes(e.colliders.data(), e.colliders.size() * sizeof(Collider*));
    PrefetchBytes(e.shape.get(), EntryPool::kShapeBytes);  // outside the cell for compounds
  });
  ForEachMovingEntry([](const PhysicsEntry& e) {
    if (const auto* proxy = static_cast<const btDbvtProxy*>(e.native->getBroadphaseHandle())) PrefetchObject(proxy->leaf);
    for (const Collider* c : e.colliders) {
      PrefetchObject(c);
      if (&c->gameObject() != e.object) PrefetchObject(&c->transform());
    }
  });
  PrefetchPairs();
}

void PhysicsWorld::PrefetchPairs() const {
  const btBroadphasePairArray& pairs = native_->broadphase->getOverlappingPairCache()->getOverlappingPairArray();
  const int n = pairs.size();
  if (n > 0) PrefetchBytes(&pairs[0], n * sizeof(btBroadphasePair));
  for (int i = 0; i < n; ++i) {
    PrefetchBytes(pairs[i].m_pProxy0, sizeof(btBroadphaseProxy));
    PrefetchBytes(pairs[i].m_pProxy1, sizeof(btBroadphaseProxy));
    // The pair's contact test object: its first line holds what the test reads of it.
    PrefetchBytes(pairs[i].m_algorithm, kCacheLine);
  }
  // The static side of a pair is not among the moving cells: its cell, found from its
  // Bullet object without reading the object, is fetched from here.
  for (int i = 0; i < n; ++i) {
    PrefetchBytes(fixedCells_.CellOf(ObjectOf(pairs[i].m_pProxy0)), fixedCells_.cellBytes());
    PrefetchBytes(fixedCells_.CellOf(ObjectOf(pairs[i].m_pProxy1)), fixedCells_.cellBytes());
  }
  // Their colliders, which contacts are told by.
  for (int i = 0; i < n; ++i)
    for (const btBroadphaseProxy* proxy : {pairs[i].m_pProxy0, pairs[i].m_pProxy1}) {
      const auto* e = static_cast<const PhysicsEntry*>(fixedCells_.CellOf(ObjectOf(proxy)));
      if (e && !e->body) PrefetchBytes(e->colliders.data(), sizeof(Collider*));
    }
  for (int i = 0; i < n; ++i)
    for (const btBroadphaseProxy* proxy : {pairs[i].m_pProxy0, pairs[i].m_pProxy1}) {
      const auto* e = static_cast<const PhysicsEntry*>(fixedCells_.CellOf(ObjectOf(proxy)));
      if (e && !e->body && !e->colliders.empty()) PrefetchObject(e->colliders.front());
    }
  const int m = native_->dispatcher.getNumManifolds();
  btPersistentManifold* const* manifolds = native_->dispatcher.getInternalManifoldPointer();
  if (m > 0) PrefetchBytes(manifolds, m * sizeof(btPersistentManifold*));
  // What a manifold holds after its four points (its two objects and its point count) is
  // read whatever the points, the points in use then.
  for (int i = 0; i < m; ++i) {
    const char* tail = reinterpret_cast<const char*>(&manifolds[i]->getContactPoint(0) + MANIFOLD_CACHE_SIZE);
    PrefetchBytes(tail, reinterpret_cast<const char*>(manifolds[i] + 1) - tail);
  }
  for (int i = 0; i < m; ++i) PrefetchBytes(&manifolds[i]->getContactPoint(0), manifolds[i]->getNumContacts() * sizeof(btManifoldPoint));
}

}  // namespace sky
