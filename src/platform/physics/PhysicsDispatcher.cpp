#include "platform/physics/PhysicsDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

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

bool PhysicsPairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
  const PhysicsEntry* a = EntryOf(static_cast<const btCollisionObject*>(pa->m_clientObject));
  const PhysicsEntry* b = EntryOf(static_cast<const btCollisionObject*>(pb->m_clientObject));
  if (!a || !b) return true;
  if (!ShouldInteract(*a, *b)) return false;
  if (a->isDynamic() || b->isDynamic()) return true;
  return TriggerMeetsBody(*a, *b);
}

}  // namespace sky
