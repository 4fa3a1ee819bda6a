// The queries of PhysicsWorld: ray and line casts, overlap spheres.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/PhysicsDispatcher.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldNative.h"
#include "platform/physics/ShapeRay.h"
#include "platform/scene/SceneObject.h"

namespace sky {
namespace {

// Whether a query may report this collision object at all (its colliders are checked
// one by one afterwards).
bool QueryMayReport(const btBroadphaseProxy* proxy, bool triggers) {
  const PhysicsEntry* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  return e && (triggers || !e->isTrigger());
}

bool Reportable(const Collider* c, LayerMask mask) { return c && mask.Contains(c->gameObject().layer()); }

struct NearestRay : btCollisionWorld::RayResultCallback {
  NearestRay(LayerMask m, bool t) : mask(m), triggers(t) {
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;  // a ray from inside a mesh sees only back faces
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryMayReport(proxy, triggers); }
  // Bullet's test of a whole object whose shape is not a compound (for a mesh, the
  // triangle is reported).
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const PhysicsEntry* e = EntryOf(r.m_collisionObject);
    const int triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Offer(*r.m_collisionObject, e ? e->ColliderAt(0) : nullptr, triangle, r.m_hitFraction, normal);
    return m_closestHitFraction;
  }
  // A hit on `collider`, kept if it is reportable and nearer than any so far.
  void Offer(const btCollisionObject& object, Collider* c, int hitTriangle, btScalar fraction, const btVector3& worldNormal) {
    if (!Reportable(c, mask) || fraction >= m_closestHitFraction) return;
    m_closestHitFraction = fraction;
    m_collisionObject = &object;
    collider = c;
    triangle = hitTriangle;
    normal = worldNormal;
  }
  LayerMask mask;
  bool triggers;
  Collider* collider = nullptr;
  int triangle = -1;
  btVector3 normal{0, 0, 0};
};

// Bullet's test of one part of a compound, reported as that part's collider (and, for a
// mesh part, its triangle).
struct PartRay : btCollisionWorld::RayResultCallback {
  PartRay(NearestRay& r, Collider* c, const btTransform& partPose) : ray(r), collider(c), pose(partPose) {
    m_flags = r.m_flags;
    m_closestHitFraction = r.m_closestHitFraction;
  }
  bool needsCollision(btBroadphaseProxy*) const override { return true; }  // the object was let through already
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : pose.getBasis() * r.m_hitNormalLocal;
    ray.Offer(*r.m_collisionObject, collider, triangle, r.m_hitFraction, normal);
    m_closestHitFraction = ray.m_closestHitFraction;
    return m_closestHitFraction;
  }
  NearestRay& ray;
  Collider* collider;
  btTransform pose;
};

// The broadphase walk of a ray: Bullet's own (btCollisionWorld::rayTest), with the exact
// tests of ShapeRay for boxes, spheres and capsules (alone or as parts of a compound) and
// Bullet's test for every other shape.
struct RayWalk : QueryGrid::ObjectRay {
  // `dir`: the unit direction from `from` to `to`.
  RayWalk(const btVector3& from, const btVector3& to, const btVector3& dir, NearestRay& r) : from(from), to(to), ray(r) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
    length = m_lambda_max;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    processObject(*static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  void processObject(btCollisionObject& object) override {
    if (ray.m_closestHitFraction == 0) return;  // nothing can be nearer
    // The world gives trigger volumes, and only them, no contact response (BuildShape): told
    // from the flags beside the shape, without reading the entry.
    if (ray.triggers || object.hasContactResponse()) Test(object);
    m_lambda_max = ray.m_closestHitFraction * length;  // what lies beyond the nearest hit need not be walked to
  }

  void Test(btCollisionObject& object) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      TestParts(object, static_cast<const btCompoundShape&>(shape), pose);
      return;
    }
    ShapeRayHit hit;
    const ShapeRayResult r = RayTestShape(shape, pose, from, to, hit);
    if (r == ShapeRayResult::Hit) Report(object, nullptr, hit);
    if (r != ShapeRayResult::NotExact) return;
    btCollisionWorld::rayTestSingle(Start(), End(), &object, &shape, pose, ray);
  }

  // Each part on its own, so that a hit names the part's collider whichever test found it.
  void TestParts(btCollisionObject& object, const btCompoundShape& compound, const btTransform& pose) {
    const int count = compound.getNumChildShapes();
    for (int i = 0; i < count; ++i) {
      const btCollisionShape& part = *compound.getChildShape(i);
      const btTransform partPose = pose * compound.getChildTransform(i);
      ShapeRayHit hit;
      const ShapeRayResult r = RayTestShape(part, partPose, from, to, hit);
      if (r == ShapeRayResult::Hit) {
        btCollisionWorld::LocalShapeInfo info{-1, i};
        Report(object, &info, hit);
      } else if (r == ShapeRayResult::NotExact) {
        const PhysicsEntry* e = EntryOf(&object);  // read only here: most parts are tested exactly
        PartRay partRay(ray, e ? e->ColliderAt(i) : nullptr, partPose);
        btCollisionWorld::rayTestSingle(Start(), End(), &object, &part, partPose, partRay);
      }
    }
  }

  btTransform Start() const { return btTransform(btQuaternion::getIdentity(), from); }
  btTransform End() const { return btTransform(btQuaternion::getIdentity(), to); }

  void Report(btCollisionObject& object, const btCollisionWorld::LocalShapeInfo* part, const ShapeRayHit& hit) {
    const PhysicsEntry* e = EntryOf(&object);
    if (!e) return;
    ray.Offer(object, e->ColliderAt(part ? part->m_triangleIndex : 0), -1, hit.fraction, hit.normal);
  }

  btVector3 from, to;
  btScalar length;
  NearestRay& ray;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject& q, LayerMask m, bool t) : query(q), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryMayReport(proxy, triggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    const bool otherIsFirst = w0->getCollisionObject() != &query;
    const PhysicsEntry* e = EntryOf(otherIsFirst ? w0->getCollisionObject() : w1->getCollisionObject());
    Collider* c = e ? e->ColliderAt(otherIsFirst ? index0 : index1) : nullptr;
    if (Reportable(c, mask) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
  const btCollisionObject& query;
  LayerMask mask;
  bool triggers;
  std::vector<Collider*> found;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           bool hitTriggers) {
  if (hitTriggers) PushRidingTriggers();
  const Vector3 dir = direction.Normalized();
  const float length = std::min(maxDistance, PhysicsConstants::kMaxRayDistance);
  if (dir.SqrMagnitude() == 0 || !(length > 0)) return false;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  NearestRay ray(mask, hitTriggers);
  RayWalk walk(from, to, ToBt(dir), ray);
  native_->broadphase->RayTestObjects(from, to, walk);
  if (!ray.collider) return false;
  hit.point = FromBt(from.lerp(to, ray.m_closestHitFraction));
  hit.normal = FromBt(ray.normal.normalized());
  hit.distance = ray.m_closestHitFraction * length;
  hit.collider = ray.collider;
  hit.triangleIndex = ray.triangle;
  return true;
}

void PhysicsWorld::UseQueryGrid(bool on) { native_->broadphase->useGrid = on; }

bool PhysicsWorld::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask mask, bool hitTriggers) {
  const Vector3 delta = end - start;
  return Raycast(start, delta, hit, delta.Magnitude(), mask, hitTriggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool includeTriggers) {
  if (includeTriggers) PushRidingTriggers();
  if (!(radius >= 0)) return {};
  btSphereShape sphere(std::max(radius, PhysicsConstants::kMinExtent));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector collector(query, mask, includeTriggers);
  native_->world->contactTest(&query, collector);
  return collector.found;
}

}  // namespace sky
