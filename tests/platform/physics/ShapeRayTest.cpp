// The exact ray tests against Bullet's own ray test (a zero-radius sphere cast), over a
// table of shapes and poses with many rays each: they agree on what is hit, the points
// agree within a centimetre (where Bullet's cast stops), ours lie on the surface with its
// normal, and on round shapes Bullet's normals agree within 15 degrees; rays that start inside a shape, stop short of it or pass by hit nothing.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "platform/physics/ShapeRay.h"

namespace sky::test {
namespace {

// Bullet's cast stops once it is within 1 cm of the surface: its point lies up to 1 cm
// (measured along the surface normal) in front of the exact one, never beyond it.
constexpr btScalar kBulletStop = 0.01f;        // m
constexpr btScalar kExact = 1e-4f;             // m
// Bullet's normal is the last direction its cast searched along: on round shapes it lies
// within 15 degrees of the exact one; near a box's edge it can point almost anywhere.
constexpr btScalar kNormalTolerance = 0.96f;  // least cosine between the normals on round shapes

// Whether p (the shape's own frame) lies on the surface and n is the surface's normal there.
bool IsSurfaceNormal(const btCollisionShape& shape, const btVector3& p, const btVector3& n) {
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    for (int i = 0; i < 3; ++i)
      if (std::abs(n[i]) > 1 - kExact && std::abs(std::abs(p[i]) - half[i]) < kExact && n[i] * p[i] > 0) return true;
    return false;
  }
  btVector3 core(0, 0, 0);  // the nearest point of the sphere's centre or the capsule's segment
  btScalar radius;
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    radius = static_cast<const btSphereShape&>(shape).getRadius();
  } else {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    radius = capsule.getRadius();
    core[capsule.getUpAxis()] = btClamped(p[capsule.getUpAxis()], -capsule.getHalfHeight(), capsule.getHalfHeight());
  }
  return std::abs((p - core).length() - radius) < kExact && n.dot((p - core).normalized()) > 1 - kExact;
}

struct BulletHit {
  bool hit = false;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};
};

BulletHit BulletRay(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to) {
  btCollisionObject object;
  object.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  object.setWorldTransform(pose);
  btCollisionWorld::ClosestRayResultCallback ray(from, to);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to), &object,
                                  &shape, pose, ray);
  BulletHit h;
  h.hit = ray.hasHit();
  h.fraction = ray.m_closestHitFraction;
  h.normal = ray.m_hitNormalWorld.normalized();
  return h;
}

struct ShapeCase {
  const char* name;
  std::function<std::unique_ptr<btCollisionShape>()> make;
  btVector3 inner;  // half extents of a box well inside the shape
  btScalar outer;   // radius of a sphere holding the whole shape
};

std::unique_ptr<btCollisionShape> ThinBox() {
  auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.02f, 0.5f));
  box->setMargin(0.004f);
  return box;
}

const ShapeCase kShapes[] = {
    {"box", [] { return std::make_unique<btBoxShape>(btVector3(1, 0.5f, 2)); }, {0.9f, 0.45f, 1.8f}, 2.3f},
    {"thin box", ThinBox, {0.45f, 0.015f, 0.45f}, 0.75f},
    {"sphere", [] { return std::make_unique<btSphereShape>(0.7f); }, {0.38f, 0.38f, 0.38f}, 0.7f},
    {"capsule along y", [] { return std::make_unique<btCapsuleShape>(0.3f, 1.2f); }, {0.15f, 0.75f, 0.15f}, 0.9f},
    {"capsule along x", [] { return std::make_unique<btCapsuleShapeX>(0.4f, 0.5f); }, {0.45f, 0.2f, 0.2f}, 0.65f},
    {"capsule along z", [] { return std::make_unique<btCapsuleShapeZ>(0.25f, 2.0f); }, {0.15f, 0.15f, 1.1f}, 1.25f},
};

const btTransform kPoses[] = {
    btTransform::getIdentity(),
    btTransform(btQuaternion(btVector3(0, 1, 0), 0.5f), btVector3(3, -1, 2)),
    btTransform(btQuaternion(btVector3(1, 0.3f, -0.4f).normalized(), 1.1f), btVector3(-20, 4, 7.5f)),
};

btVector3 RandomIn(std::mt19937& rng, const btVector3& half) {
  std::uniform_real_distribution<float> u(-1, 1);
  return {u(rng) * half.x(), u(rng) * half.y(), u(rng) * half.z()};
}

btVector3 RandomDirection(std::mt19937& rng) {
  std::normal_distribution<float> n;
  return btVector3(n(rng), n(rng), n(rng)).normalized();
}

TEST(ShapeRayTest, AgreesWithBulletsRayTestOnHitsPointsAndNormals) {
  std::mt19937 rng(7);
  for (const ShapeCase& s : kShapes) {
    const auto shape = s.make();
    for (const btTransform& pose : kPoses) {
      int hits = 0;
      for (int i = 0; i < 200; ++i) {
        // From outside the shape's sphere to a point well inside it: both must hit.
        const btVector3 from = pose * (RandomDirection(rng) * (s.outer + 0.5f + static_cast<float>(i % 7)));
        const btVector3 target = pose * RandomIn(rng, s.inner);
        const btVector3 to = from + (target - from) * 1.5f;
        ShapeRayHit ours;
        ASSERT_EQ(RayTestShape(*shape, pose, from, to, ours), ShapeRayResult::Hit) << s.name << " ray " << i;
        const BulletHit theirs = BulletRay(*shape, pose, from, to);
        ASSERT_TRUE(theirs.hit) << s.name << " ray " << i;
        const btScalar length = (to - from).length();
        const btScalar later = (ours.fraction - theirs.fraction) * length;  // m our point lies beyond Bullet's
        const btScalar cosine = std::abs(ours.normal.dot((to - from) / length));
        EXPECT_GT(later, -kExact) << s.name << " ray " << i << ": Bullet's point is never beyond the exact one";
        EXPECT_LT(later * cosine, kBulletStop + kExact) << s.name << " ray " << i;
        const btVector3 local = pose.inverse() * (from + (to - from) * ours.fraction);
        const btVector3 localNormal = pose.getBasis().transpose() * ours.normal;
        EXPECT_TRUE(IsSurfaceNormal(*shape, local, localNormal)) << s.name << " ray " << i;
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
          EXPECT_GT(ours.normal.dot(theirs.normal), kNormalTolerance) << s.name << " ray " << i;
        }
        ++hits;
      }
      EXPECT_EQ(hits, 200);
    }
  }
}

TEST(ShapeRayTest, RaysThatStartInsideStopShortOrPassByHitNothing) {
  std::mt19937 rng(11);
  for (const ShapeCase& s : kShapes) {
    const auto shape = s.make();
    for (const btTransform& pose : kPoses) {
      for (int i = 0; i < 60; ++i) {
        const btVector3 dir = pose.getBasis() * RandomDirection(rng);
        struct Ray {
          const char* kind;
          btVector3 from, to;
        };
        const btVector3 inside = pose * RandomIn(rng, s.inner);
        const btVector3 outside = pose.getOrigin() + dir * (s.outer + 1);
        const btVector3 side = dir.cross(RandomDirection(rng)).normalized();
        const Ray rays[] = {
            {"from inside out", inside, inside + dir * (2 * s.outer + 2)},
            {"stopping short", outside, outside + (pose.getOrigin() - outside).normalized() * 0.9f},
            {"passing by", outside + side * (s.outer + 0.2f), outside + side * (s.outer + 0.2f) - dir * (2 * s.outer + 2)},
            {"pointing away", outside, outside + dir * 5},
        };
        for (const Ray& r : rays) {
          ShapeRayHit ours;
          EXPECT_EQ(RayTestShape(*shape, pose, r.from, r.to, ours), ShapeRayResult::Miss) << s.name << " " << r.kind << " " << i;
          EXPECT_FALSE(BulletRay(*shape, pose, r.from, r.to).hit) << s.name << " " << r.kind << " " << i;
        }
      }
    }
  }
}

// Rays from a shape's surface: from a box's face or edge inward the box is hit where the
// ray starts (its start is not inside); a start on a sphere or a capsule, or just inside a
// box, hits nothing; just outside them it hits at once. Sizes and poses exact in floats.
TEST(ShapeRayTest, RaysFromTheSurfaceHitWhereTheyStartOnlyIntoABox) {
  const btBoxShape box(btVector3(1, 0.5f, 2));
  const btSphereShape sphere(0.75f);
  const btCapsuleShape capsule(0.25f, 1.0f);  // along y, its core from -0.5 to 0.5
  struct Case {
    const char* name;
    const btCollisionShape* shape;
    btVector3 from, to;  // in the shape's frame
    bool hits;
    btVector3 normal;  // in the shape's frame, when it hits
  };
  const Case cases[] = {
      {"box: from a face inward", &box, {1, 0.25f, 0.5f}, {-1, 0.25f, 0.5f}, true, {1, 0, 0}},
      {"box: from the bottom face up", &box, {0.25f, -0.5f, -1}, {0.25f, 0.5f, -1}, true, {0, -1, 0}},
      {"box: from a face, slanting in", &box, {0.5f, 0, 2}, {0, 0.25f, 1}, true, {0, 0, 1}},
      {"box: from a face outward", &box, {1, 0.25f, 0.5f}, {2, 0.25f, 0.5f}, false, {}},
      {"box: along a face", &box, {1, -0.25f, -1}, {1, 0.25f, 1}, false, {}},
      {"box: just inside a face", &box, {0.999f, 0.25f, 0.5f}, {-1, 0.25f, 0.5f}, false, {}},
      {"box: just outside a face", &box, {1.001f, 0.25f, 0.5f}, {-1, 0.25f, 0.5f}, true, {1, 0, 0}},
      {"sphere: from its surface inward", &sphere, {0.75f, 0, 0}, {-0.75f, 0, 0}, false, {}},
      {"sphere: just outside, inward", &sphere, {0, 0.751f, 0}, {0, -0.75f, 0}, true, {0, 1, 0}},
      {"capsule: from its side inward", &capsule, {0.25f, 0, 0}, {-0.25f, 0, 0}, false, {}},
      {"capsule: from its top inward", &capsule, {0, 0.75f, 0}, {0, -0.75f, 0}, false, {}},
      {"capsule: just outside its side", &capsule, {0, 0.25f, 0.251f}, {0, 0.25f, -0.25f}, true, {0, 0, 1}},
  };
  const btTransform poses[] = {btTransform::getIdentity(), btTransform(btQuaternion::getIdentity(), btVector3(4, -2, 8))};
  for (const btTransform& pose : poses)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ShapeRayHit hit;
      const ShapeRayResult r = RayTestShape(*c.shape, pose, pose * c.from, pose * c.to, hit);
      ASSERT_EQ(r, c.hits ? ShapeRayResult::Hit : ShapeRayResult::Miss);
      if (!c.hits) continue;
      EXPECT_LT(hit.fraction * (c.to - c.from).length(), 1.5e-3f);  // m: where it starts, or a millimetre on
      EXPECT_GT(hit.normal.dot(c.normal), 0.999f);
    }
}

TEST(ShapeRayTest, OtherShapesAreLeftToBullet) {
  btCylinderShape cylinder(btVector3(1, 1, 1));
  btCompoundShape compound;
  ShapeRayHit hit;
  EXPECT_EQ(RayTestShape(cylinder, btTransform::getIdentity(), {0, 5, 0}, {0, -5, 0}, hit), ShapeRayResult::NotExact);
  EXPECT_EQ(RayTestShape(compound, btTransform::getIdentity(), {0, 5, 0}, {0, -5, 0}, hit), ShapeRayResult::NotExact);
}

}  // namespace
}  // namespace sky::test
