/*
 * Manages the fixed objects beside Bullet's own members: adding one creates its broadphase proxy
 * and list entry, removing it undoes both, and drawing visits them after Bullet's members. It also
 * narrows predictive contacts to bodies with continuous detection. Each fixed object carries its
 * list position in user index 3, so nothing else may write that index while it is a member.
 */
#include "platform/physics/DynamicsWorld.h"

namespace sky {
namespace {
constexpr int kNotFixed = -1;
}  // namespace

void DynamicsWorld::AddFixedObject(btCollisionObject* object, int group, int mask) {
  // What btCollisionWorld::addCollisionObject does, without joining the object array.
  btVector3 lo, hi;
  object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
  const int type = object->getCollisionShape()->getShapeType();
  object->setBroadphaseHandle(getBroadphase()->createProxy(lo, hi, type, object, group, mask, getDispatcher()));
  object->setIslandTag(-1);  // joins no island (Bullet sets this on its statics every step)
  object->setUserIndex3(static_cast<int>(fixed_.size()));
  fixed_.push_back(object);
}

void DynamicsWorld::RemoveFixedObject(btCollisionObject* object) {
  if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
    // Cached pairs still point at the proxy, so they go before it is destroyed.
    getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, getDispatcher());
    getBroadphase()->destroyProxy(proxy, getDispatcher());
    object->setBroadphaseHandle(nullptr);
  }
  const int index = object->getUserIndex3();
  // The slot must really hold this object; an index of -1 or a leftover one ends the call here.
  if (index < 0 || index >= static_cast<int>(fixed_.size()) || fixed_[index] != object) return;
  // The last entry fills the gap, so removal needs no search or shifting: removing A from A, B, C
  // leaves C, B, with C's index now 0. List order is therefore not kept.
  fixed_[index] = fixed_.back();
  fixed_[index]->setUserIndex3(index);
  fixed_.pop_back();
  // Must come last: when the object was itself the final entry, the lines above have just
  // rewritten its index.
  object->setUserIndex3(kNotFixed);
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  // The previous step's predictive contacts are released even when no body needs new ones.
  releasePredictiveContacts();
  continuous_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getCcdSquareMotionThreshold() != 0) continuous_.push_back(body);
    else body->setHitFraction(1);  // all Bullet's pass does to such a body
  }
  if (!continuous_.empty()) createPredictiveContactsInternal(continuous_.data(), static_cast<int>(continuous_.size()), timeStep);
}

void DynamicsWorld::debugDrawWorld() {
  btDiscreteDynamicsWorld::debugDrawWorld();
  if (!getDebugDrawer()) return;
  for (const btCollisionObject* o : fixed_)
    if ((o->getCollisionFlags() & btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT) == 0) DrawFixedObject(*o);
}

void DynamicsWorld::DrawFixedObject(const btCollisionObject& o) {
  btIDebugDraw& drawer = *getDebugDrawer();
  const btIDebugDraw::DefaultColors colors = drawer.getDefaultColors();
  if (drawer.getDebugMode() & btIDebugDraw::DBG_DrawWireframe) {
    // Only the default colour; an object with a custom debug colour overwrites it on the next
    // line.
    btVector3 color = o.getActivationState() == ISLAND_SLEEPING ? colors.m_deactivatedObject : colors.m_activeObject;
    o.getCustomDebugColor(color);
    debugDrawObject(o.getWorldTransform(), o.getCollisionShape(), color);
  }
  if (drawer.getDebugMode() & btIDebugDraw::DBG_DrawAabb) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // Bounds are drawn widened by Bullet's contact threshold on every side.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    drawer.drawAabb(lo - margin, hi + margin, colors.m_aabb);
  }
}

}  // namespace sky
