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

// What every world below is built on: Bullet's collision set-up, broadphase and solver,
// and the world itself (Bullet's own or ours).
template <class World>
struct WorldParts {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &configuration};
};

// A ground, posts and a pile of spheres and boxes falling onto them, in either kind of
// world: with `fixed`, the ground and the posts are the world's fixed objects; otherwise
// they are Bullet's own static members.
template <class World>
struct Level : WorldParts<World> {
  using WorldParts<World>::world;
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

// Fast small bodies with continuous detection fired at a thin wall (some of them with
// their motion threshold off) come to the same stop, to the bit, in both kinds of world:
// the dynamics world works out predictive contacts only for the bodies that can get one.
// (The wall is an ordinary member in both. With it a fixed object, pellets sliding down
// it end a few centimetres from where Bullet's member wall leaves them, a difference of
// the fixed objects that this test leaves alone.)
template <class World>
struct Range : WorldParts<World> {
  using WorldParts<World>::world;
  btBoxShape wallShape{btVector3(0.02f, 3, 3)};
  btSphereShape pellet{0.05f};
  btCollisionObject wall;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  Range() {
    world.setGravity(btVector3(0, -9.81f, 0));
    wall.setCollisionShape(&wallShape);
    wall.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5, 2, 0)));
    wall.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(&wall, -1, -1);  // a member in both: the difference is the bodies' pass
    for (int i = 0; i < 8; ++i) {
      btVector3 inertia;
      pellet.calculateLocalInertia(0.1f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(0.1f, nullptr, &pellet, inertia);
      info.m_startWorldTransform.setOrigin(btVector3(0, 1 + 0.2f * static_cast<float>(i), 0.3f * static_cast<float>(i % 4) - 0.45f));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      btRigidBody& b = *bodies.back();
      b.setLinearVelocity(btVector3(40 + 5 * static_cast<float>(i), 0, 0));
      if (i % 3 != 2) {  // every third one without continuous detection
        b.setCcdMotionThreshold(0.04f);
        b.setCcdSweptSphereRadius(0.04f);
      }
      world.addRigidBody(&b);
    }
  }
  ~Range() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&wall);
  }
};

TEST(DynamicsWorldTest, ContinuousDetectionStopsFastBodiesExactlyAsBulletsOwnWorld) {
  Range<btDiscreteDynamicsWorld> own;
  Range<DynamicsWorld> ours;
  for (int step = 0; step < 30; ++step) {
    own.world.stepSimulation(kStep, 0, kStep);
    ours.world.stepSimulation(kStep, 0, kStep);
  }
  int stopped = 0;
  for (size_t i = 0; i < own.bodies.size(); ++i) {
    const btVector3 a = own.bodies[i]->getWorldTransform().getOrigin();
    EXPECT_EQ(Text(a), Text(ours.bodies[i]->getWorldTransform().getOrigin())) << "body " << i;
    EXPECT_EQ(Text(own.bodies[i]->getLinearVelocity()), Text(ours.bodies[i]->getLinearVelocity())) << "body " << i;
    stopped += a.x() < 5;
  }
  EXPECT_GE(stopped, 5) << "the wall stopped those with continuous detection";
}

// The world's own island gathering (no empty manifolds, islands bucketed in the
// dispatcher's order) against Bullet's island manager, in the same kind of world: columns
// of crates on fixed ground, two of them linked by a joint and one hung from the world,
// settle to the same rest and fall asleep alike; a kinematic paddle swept through them
// afterwards wakes what it touches in both. An island's manifolds come in another order,
// so poses agree within a tolerance, not to the bit.
struct Columns : WorldParts<DynamicsWorld> {
  static constexpr int kColumns = 9, kHigh = 3;
  btBoxShape groundShape{btVector3(20, 0.5f, 20)};
  btBoxShape crate{btVector3(0.4f, 0.4f, 0.4f)};
  btBoxShape paddleShape{btVector3(0.2f, 1.5f, 6)};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btRigidBody paddle{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &paddleShape)};
  std::unique_ptr<btPoint2PointConstraint> link, hold;

  explicit Columns(bool lean) {
    world.SetLeanIslands(lean);
    world.setGravity(btVector3(0, -9.81f, 0));
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.forceActivationState(ISLAND_SLEEPING);
    world.AddFixedObject(&ground, -1, -1);
    for (int i = 0; i < kColumns * kHigh; ++i) {
      btVector3 inertia;
      crate.calculateLocalInertia(2, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(2, nullptr, &crate, inertia);
      const int column = i / kHigh, level = i % kHigh;
      info.m_startWorldTransform.setOrigin(btVector3(static_cast<float>(column % 3) * 2 - 2, 0.41f + 0.82f * static_cast<float>(level), static_cast<float>(column / 3) * 2 - 2));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
    // The tops of the first two columns linked across the gap; a crate hung beside the rest.
    link = std::make_unique<btPoint2PointConstraint>(*bodies[kHigh - 1], *bodies[2 * kHigh - 1], btVector3(1, 0, 0), btVector3(-1, 0, 0));
    world.addConstraint(link.get());
    btVector3 inertia;
    crate.calculateLocalInertia(2, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(2, nullptr, &crate, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(5, 2, 0));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    hold = std::make_unique<btPoint2PointConstraint>(*bodies.back(), btVector3(0, 1, 0));
    world.addConstraint(hold.get());
    paddle.setCollisionFlags(paddle.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    paddle.setActivationState(DISABLE_DEACTIVATION);
    paddle.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-8, 1.5f, 0)));
    world.addRigidBody(&paddle);
  }
  ~Columns() {
    world.removeConstraint(hold.get());
    world.removeConstraint(link.get());
    world.removeRigidBody(&paddle);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.RemoveFixedObject(&ground);
  }
  void Step(float paddleSpeed) {
    btTransform t = paddle.getWorldTransform();
    t.getOrigin() += btVector3(paddleSpeed * kStep, 0, 0);
    paddle.setWorldTransform(t);
    world.stepSimulation(kStep, 0, kStep);
  }
  int Asleep() const {
    int n = 0;
    for (const auto& b : bodies) n += b->getActivationState() == ISLAND_SLEEPING;
    return n;
  }
};

TEST(DynamicsWorldTest, LeanIslandsSolveAsBulletsIslandManager) {
  Columns own(false), lean(true);
  const int count = static_cast<int>(own.bodies.size());
  for (int step = 0; step < 250; ++step) {  // 5 s: at rest and asleep
    own.Step(0);
    lean.Step(0);
  }
  for (int i = 0; i < count; ++i) {
    const btVector3 a = own.bodies[i]->getWorldTransform().getOrigin();
    const btVector3 b = lean.bodies[i]->getWorldTransform().getOrigin();
    EXPECT_LT((a - b).length(), 0.005f) << "body " << i << " at " << Text(a) << " and " << Text(b);
    EXPECT_EQ(own.bodies[i]->getActivationState(), lean.bodies[i]->getActivationState()) << "body " << i;
  }
  EXPECT_EQ(own.Asleep(), count) << "everything came to rest";
  EXPECT_NEAR(lean.bodies[Columns::kHigh - 1]->getWorldTransform().getOrigin().y(), 0.4f + 0.8f * (Columns::kHigh - 1), 0.02f) << "the linked tops stay up";
  const btVector3 held = lean.bodies.back()->getWorldTransform() * btVector3(0, 1, 0);
  EXPECT_LT((held - lean.hold->getPivotInB()).length(), 0.02f) << "the hung crate hangs where it is held";

  for (int step = 0; step < 60; ++step) {  // the paddle crosses the first row of columns
    own.Step(8);
    lean.Step(8);
  }
  EXPECT_LT(own.Asleep(), count - Columns::kHigh) << "the paddle woke what it hit";
  EXPECT_EQ(lean.Asleep(), own.Asleep());
  int moved = 0;
  for (int i = 0; i < count - 1; ++i) {
    const btVector3 at = lean.bodies[i]->getWorldTransform().getOrigin();
    moved += at.x() > static_cast<float>((i / Columns::kHigh) % 3) * 2 - 1;
  }
  EXPECT_GE(moved, Columns::kHigh * 3) << "swept along";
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
