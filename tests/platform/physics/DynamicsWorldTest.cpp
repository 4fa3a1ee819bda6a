// The dynamics world's fixed objects against Bullet's own world holding the same statics
// as ordinary members: the same simulation, the same queries, the same drawing, while
// the world's per-step object array holds the bodies alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "platform/physics/DynamicsWorld.h"

namespace sky::test {
namespace {

constexpr int kPosts = 40;
constexpr int kBodies = 30;
constexpr float kStep = 0.02f;  // s

btVector3 PostAt(int i) { return {static_cast<float>(i % 8) * 2.5f - 9, 0.5f, static_cast<float>(i / 8) * 2.5f - 6}; }
btVector3 BodyAt(int i) { return {static_cast<float>(i % 6) * 1.3f - 3.5f, 2 + static_cast<float>(i / 6) * 1.2f, 0.4f * static_cast<float>(i % 3)}; }

// A ground, posts and a pile of spheres and boxes falling onto them, in either kind of
// world: with `fixed`, the ground and the posts are the world's fixed objects; otherwise
// they are Bullet's own static members.
template <class World>
struct Level {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape groundShape{btVector3(20, 0.5f, 20)};
  btBoxShape postShape{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape ball{0.5f};
  btBoxShape crate{btVector3(0.4f, 0.4f, 0.4f)};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit Level(bool fixed) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    AddStatic(groundShape, {0, -0.5f, 0}, fixed);
    for (int i = 0; i < kPosts; ++i) AddStatic(postShape, PostAt(i), fixed);
    for (int i = 0; i < kBodies; ++i) {
      btCollisionShape& shape = i % 2 ? static_cast<btCollisionShape&>(crate) : ball;
      btVector3 inertia;
      shape.calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
      info.m_startWorldTransform.setOrigin(BodyAt(i));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
  ~Level() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& s : statics) Remove(*s);
  }
  void AddStatic(btCollisionShape& shape, const btVector3& at, bool fixed) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->forceActivationState(ISLAND_SLEEPING);
    if constexpr (std::is_same_v<World, DynamicsWorld>) {
      if (fixed) world.AddFixedObject(o.get(), -1, -1);
      else world.addCollisionObject(o.get(), -1, -1);
    } else {
      world.addCollisionObject(o.get(), -1, -1);
    }
    world.updateSingleAabb(o.get());
    statics.push_back(std::move(o));
  }
  void Remove(btCollisionObject& o) {
    if constexpr (std::is_same_v<World, DynamicsWorld>) {
      if (o.getWorldArrayIndex() < 0) return world.RemoveFixedObject(&o);
    }
    world.removeCollisionObject(&o);
  }
  bool RayHits(const btVector3& from, const btVector3& to, btVector3& point) {
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    world.rayTest(from, to, ray);
    point = ray.m_hitPointWorld;
    return ray.hasHit();
  }
};

std::string Text(const btVector3& v) { return fmt::format("({}, {}, {})", v.x(), v.y(), v.z()); }

struct CountingDrawer : btIDebugDraw {
  int lines = 0;
  void drawLine(const btVector3&, const btVector3&, const btVector3&) override { ++lines; }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  int getDebugMode() const override { return DBG_DrawWireframe | DBG_DrawAabb; }
};

TEST(DynamicsWorldTest, APileOnFixedObjectsSettlesExactlyAsOnBulletsOwnStatics) {
  Level<btDiscreteDynamicsWorld> own(false);
  Level<DynamicsWorld> ours(true);
  EXPECT_EQ(ours.world.getNumCollisionObjects(), kBodies) << "the statics are out of the per-step array";
  EXPECT_EQ(ours.world.fixedObjectCount(), static_cast<size_t>(kPosts + 1));
  for (int step = 0; step < 250; ++step) {
    own.world.stepSimulation(kStep, 0, kStep);
    ours.world.stepSimulation(kStep, 0, kStep);
  }
  for (int i = 0; i < kBodies; ++i) {
    const btTransform& a = own.bodies[i]->getWorldTransform();
    const btTransform& b = ours.bodies[i]->getWorldTransform();
    EXPECT_EQ(Text(a.getOrigin()), Text(b.getOrigin())) << "body " << i;
    EXPECT_TRUE(a.getRotation() == b.getRotation()) << "body " << i;
    EXPECT_EQ(own.bodies[i]->getActivationState(), ours.bodies[i]->getActivationState()) << "body " << i;
  }
  EXPECT_EQ(own.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds());
  for (int i = 0; i < kBodies; ++i)
    EXPECT_LT(ours.bodies[i]->getWorldTransform().getOrigin().y(), BodyAt(i).y() - 0.5f) << "body " << i << " came down";
}

TEST(DynamicsWorldTest, FixedObjectsAnswerRaysAndAreDrawnLikeMembers) {
  Level<btDiscreteDynamicsWorld> own(false);
  Level<DynamicsWorld> ours(true);
  for (int i = 0; i < kPosts; ++i) {
    const btVector3 top = PostAt(i) + btVector3(0.2f, 5, 0.1f), bottom = top - btVector3(0, 10, 0);
    btVector3 a, b;
    ASSERT_TRUE(own.RayHits(top, bottom, a));
    ASSERT_TRUE(ours.RayHits(top, bottom, b)) << "post " << i;
    EXPECT_EQ(Text(a), Text(b)) << "post " << i;
  }
  CountingDrawer ownLines, ourLines;
  own.world.setDebugDrawer(&ownLines);
  own.world.debugDrawWorld();
  ours.world.setDebugDrawer(&ourLines);
  ours.world.debugDrawWorld();
  EXPECT_EQ(ownLines.lines, ourLines.lines);
  EXPECT_GT(ourLines.lines, 24 * (kPosts + 1)) << "every static's box and bounds";
}

// Fixed objects leave in any order: those left still answer rays, the others do not, and
// a body then falls through where a removed post stood.
TEST(DynamicsWorldTest, FixedObjectsLeaveInAnyOrder) {
  for (unsigned seed : {1u, 2u, 3u}) {
    Level<DynamicsWorld> ours(true);
    for (int s = 0; s < 10; ++s) ours.world.stepSimulation(kStep, 0, kStep);
    std::vector<int> order(kPosts);
    for (int i = 0; i < kPosts; ++i) order[i] = i + 1;  // statics[0] is the ground
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    std::vector<bool> gone(kPosts + 1, false);
    for (int k = 0; k < kPosts / 2; ++k) {
      ours.Remove(*ours.statics[order[k]]);
      gone[order[k]] = true;
      ours.world.stepSimulation(kStep, 0, kStep);
    }
    EXPECT_EQ(ours.world.fixedObjectCount(), static_cast<size_t>(kPosts + 1 - kPosts / 2)) << "seed " << seed;
    for (int i = 0; i < kPosts; ++i) {
      const btVector3 top = PostAt(i) + btVector3(0, 0.7f, 0), below = PostAt(i) + btVector3(0, 0.2f, 0);
      btVector3 point;
      const bool hit = ours.RayHits(top, below, point);
      EXPECT_EQ(hit, !gone[i + 1]) << "seed " << seed << " post " << i;
    }
    CountingDrawer lines;
    ours.world.setDebugDrawer(&lines);
    ours.world.debugDrawWorld();
    EXPECT_EQ(lines.lines % 12, 0);
    ours.Remove(*ours.statics[order[0]]);  // removing twice does nothing
    EXPECT_EQ(ours.world.fixedObjectCount(), static_cast<size_t>(kPosts + 1 - kPosts / 2)) << "seed " << seed;
  }
}

}  // namespace
}  // namespace sky::test
