// The exact capsule/sphere-against-box contact: its segment-and-box geometry against a
// brute-force search, its contacts against Bullet's general convex test (GJK/EPA) on a
// table of poses, and whole simulations of drops, slides and rolls against the same
// simulations run on Bullet's own dispatcher.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/physics/CapsuleBoxAlgorithm.h"
#include "platform/physics/PhysicsDispatcher.h"

namespace sky::test {
namespace {

// ---- the geometry -------------------------------------------------------------------

btScalar DistanceToBox(const btVector3& p, const btVector3& h) {
  btVector3 out;
  for (int i = 0; i < 3; ++i) out[i] = std::max(btScalar(0), std::fabs(p[i]) - h[i]);
  return out.length();
}

// Whether the segment a..b reaches into the box: sampled finely enough for the margins
// the checks below leave.
bool Overlaps(const btVector3& a, const btVector3& b, const btVector3& h) {
  constexpr int kSamples = 4000;
  for (int k = 0; k <= kSamples; ++k)
    if (DistanceToBox(a.lerp(b, btScalar(k) / kSamples), h) == 0) return true;
  return false;
}

struct SegmentCase {
  btVector3 a, b, half;
};

// Random boxes (thin, cubic, long, a ground), segments of every length down to a point,
// near, touching, across and inside the box.
std::vector<SegmentCase> RandomSegments(int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  const btVector3 boxes[] = {{1, 1, 1}, {0.5f, 0.02f, 0.5f}, {3, 0.5f, 0.2f}, {600, 0.46f, 600}};
  std::vector<SegmentCase> cases;
  for (int i = 0; i < count; ++i) {
    const btVector3 h = boxes[i % 4];
    const btScalar reach = std::min(h.x(), btScalar(3));
    const btVector3 centre(unit(random) * (reach + 1), unit(random) * (h.y() + 1), unit(random) * (std::min(h.z(), btScalar(3)) + 1));
    const btVector3 dir = btVector3(unit(random), unit(random), unit(random)).normalized();
    const btScalar length = i % 5 == 0 ? 0 : (unit(random) + 1) * 1.5f;
    cases.push_back({centre - dir * (length / 2), centre + dir * (length / 2), h});
  }
  return cases;
}

TEST(CapsuleBoxAlgorithmTest, SeparatedSegmentsFindTheNearestPointsOfSegmentAndBox) {
  constexpr int kSamples = 20000;
  int separated = 0;
  for (const SegmentCase& c : RandomSegments(400)) {
    const SegmentBoxContact contact = ContactOfSegmentAndBox(c.a, c.b, c.half);
    btScalar sampled = BT_LARGE_FLOAT;
    for (int k = 0; k <= kSamples; ++k) sampled = std::min(sampled, DistanceToBox(c.a.lerp(c.b, btScalar(k) / kSamples), c.half));
    if (sampled == 0) continue;  // overlapping: the next test's
    ++separated;
    // The sampled least distance is above the true one by at most half a sample's spacing.
    const btScalar spacing = (c.b - c.a).length() / kSamples;
    ASSERT_GT(contact.separation, 0);
    EXPECT_LE(contact.separation, sampled + 1e-5f);
    EXPECT_GE(contact.separation, sampled - spacing - 1e-5f);
    // Its point lies on the segment at that distance, straight out along the normal.
    const btVector3 ab = c.b - c.a;
    const btScalar t = ab.length2() > 0 ? (contact.onSegment - c.a).dot(ab) / ab.length2() : 0;
    EXPECT_LT((c.a + ab * t - contact.onSegment).length(), 1e-4f);
    EXPECT_NEAR(contact.normal.length(), 1, 1e-5f);
    EXPECT_NEAR(DistanceToBox(contact.onSegment, c.half), contact.separation, 1e-4f);
    EXPECT_NEAR(DistanceToBox(contact.onSegment - contact.normal * contact.separation, c.half), 0, 1e-4f);
  }
  EXPECT_GT(separated, 150);
}

TEST(CapsuleBoxAlgorithmTest, OverlappingSegmentsFindTheLeastPushThatPartsThem) {
  std::mt19937 random(11);
  std::normal_distribution<float> gauss;
  int overlapping = 0;
  for (const SegmentCase& c : RandomSegments(400)) {
    if (c.half.x() > 100) continue;  // the ground's least push is always up or down: the table below has it
    if (!Overlaps(c.a, c.b, c.half)) continue;
    ++overlapping;
    const SegmentBoxContact contact = ContactOfSegmentAndBox(c.a, c.b, c.half);
    ASSERT_LE(contact.separation, 0);
    EXPECT_NEAR(contact.normal.length(), 1, 1e-5f);
    const btScalar push = -contact.separation;
    // Pushed a little further than that along the normal, the segment is out ...
    const btVector3 out = contact.normal * (push + 1e-3f);
    EXPECT_FALSE(Overlaps(c.a + out, c.b + out, c.half)) << "push " << push;
    // ... and no shorter push in any direction gets it out.
    for (int k = 0; k < 100; ++k) {
      const btVector3 dir = btVector3(gauss(random), gauss(random), gauss(random)).normalized();
      const btVector3 shorter = dir * std::max(btScalar(0), push - 2e-3f);
      EXPECT_TRUE(Overlaps(c.a + shorter, c.b + shorter, c.half)) << "push " << push;
    }
    // The point reported is the segment's deepest along the push.
    const btScalar deepest = std::min(c.a.dot(contact.normal), c.b.dot(contact.normal));
    EXPECT_NEAR(contact.onSegment.dot(contact.normal), deepest, 1e-4f);
  }
  EXPECT_GT(overlapping, 40);
}

// Most segments cross none of the box's face planes (a character over the ground, beside
// a wall) and are worked out as a single piece; the rest by the piecewise search. Both ways
// must give the same contact, bit for bit, including segments ending exactly on a plane or
// a rounding step from it, where the two ways of telling a crossing could part.
TEST(CapsuleBoxAlgorithmTest, SegmentsCrossingNoFacePlaneGetThePiecewiseSearchsContactBitForBit) {
  const btVector3 cube(1, 0.5f, 1), ground(600, 0.46f, 600);
  const btScalar justAbove = std::nextafter(btScalar(0.5), btScalar(1)), justInside = std::nextafter(btScalar(1), btScalar(0));
  std::vector<SegmentCase> cases = {
      {{0.2f, 2, 0.1f}, {0.2f, 0.8f, 0.1f}, cube},             // standing over the top face
      {{0.2f, 1.7f, 0.1f}, {0.2f, 0.5f, 0.1f}, cube},          // its foot on the face's plane
      {{0.2f, 1.7f, 0.1f}, {0.2f, justAbove, 0.1f}, cube},     // a rounding step above it
      {{-0.5f, 0.7f, 0}, {0.5f, 0.7f, 0}, cube},               // lying flat over the face
      {{0.5f, 0.7f, 0.3f}, {1, 0.7f, 0.3f}, cube},             // flat, ending on a side's plane
      {{1, 0.7f, 0}, {1.5f, 0.7f, 0}, cube},                   // flat, starting on it, outward
      {{justInside, 0.7f, 0}, {2, 0.7f, 0}, cube},             // crossing it by a rounding step
      {{1.3f, -0.4f, 0.2f}, {1.3f, 0.4f, 0.2f}, cube},         // upright beside a wall
      {{1.2f, 1.6f, 1.1f}, {1.4f, 0.4f, 1.3f}, cube},          // off a corner, beyond two sides
      {{0.9f, 1.6f, 0}, {1.4f, 0.2f, 0}, cube},                // leaning past an edge
      {{0.3f, 0.9f, 0.3f}, {0.3f, 0.9f, 0.3f}, cube},          // a point (a sphere's core)
      {{310, 1.96f, -205}, {310.001f, 0.76f, -205.002f}, ground},  // a walker over a city's ground
      {{599.8f, 1.96f, 3}, {600.2f, 0.76f, 3}, ground},        // ... at its far edge
  };
  for (const SegmentCase& c : RandomSegments(2000)) cases.push_back(c);
  const auto bits = [](const SegmentBoxContact& c) {
    std::array<uint32_t, 7> out{};
    const btScalar values[7] = {c.separation, c.normal.x(), c.normal.y(), c.normal.z(), c.onSegment.x(), c.onSegment.y(), c.onSegment.z()};
    static_assert(sizeof(btScalar) == sizeof(uint32_t));
    std::memcpy(out.data(), values, sizeof(values));
    return out;
  };
  int onePiece = 0;
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "a " << c.a.x() << " " << c.a.y() << " " << c.a.z() << " b " << c.b.x() << " " << c.b.y() << " "
                                    << c.b.z());
    EXPECT_EQ(bits(ContactOfSegmentAndBox(c.a, c.b, c.half)), bits(ContactOfSegmentAndBoxByPieces(c.a, c.b, c.half)));
    bool crosses = false;
    for (int i = 0; i < 3; ++i)
      for (const btScalar plane : {-c.half[i], c.half[i]}) crosses |= (c.a[i] - plane) * (c.b[i] - plane) < 0;
    onePiece += !crosses;
  }
  // Both kinds are well represented.
  EXPECT_GT(onePiece, 300);
  EXPECT_GT(static_cast<int>(cases.size()) - onePiece, 300);
}

// ---- contacts against Bullet's general test -------------------------------------------

struct PointFound {
  btScalar distance;
  btVector3 normalOnB, onB;
};

// One contact test of the pair (body 0, body 1) with a fresh pair algorithm from the given
// dispatcher: the deepest point it leaves in the pair's manifold, if any.
std::optional<PointFound> TestPair(btCollisionDispatcher& dispatcher, btCollisionObject& o0, btCollisionObject& o1) {
  btCollisionObjectWrapper w0(nullptr, o0.getCollisionShape(), &o0, o0.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper w1(nullptr, o1.getCollisionShape(), &o1, o1.getWorldTransform(), -1, -1);
  btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  btManifoldResult result(&w0, &w1);
  btDispatcherInfo info;
  algorithm->processCollision(&w0, &w1, info, &result);
  std::optional<PointFound> found;
  btManifoldArray manifolds;
  algorithm->getAllContactManifolds(manifolds);
  for (int m = 0; m < manifolds.size(); ++m)
    for (int p = 0; p < manifolds[m]->getNumContacts(); ++p) {
      const btManifoldPoint& pt = manifolds[m]->getContactPoint(p);
      if (!found || pt.getDistance() < found->distance) found = PointFound{pt.getDistance(), pt.m_normalWorldOnB, pt.getPositionWorldOnB()};
    }
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return found;
}

btTransform Pose(const btVector3& at, const btVector3& axis = {0, 1, 0}, btScalar angle = 0) {
  return btTransform(btQuaternion(axis.normalized(), angle), at);
}

struct PoseCase {
  const char* name;
  int round;  // 0: capsule along y, 1: capsule along x, 2: sphere
  btTransform roundPose;
  btVector3 half;  // of the box, margin included
  btTransform boxPose;
  bool contact;   // within the breaking threshold
  bool onePoint = true;  // the nearest points are one pair, not a stretch along a face
};

const PoseCase kPoses[] = {
    {"standing 1 cm above a face", 0, Pose({0.2f, 1.41f, -0.1f}), {1, 0.5f, 1}, Pose({0, 0, 0}), true},
    {"standing 5 mm into a face", 0, Pose({0.2f, 1.395f, -0.1f}), {1, 0.5f, 1}, Pose({0, 0, 0}), true},
    {"standing on a city's ground", 0, Pose({310, 0.895f, -205}), {600, 0.5f, 600}, Pose({0, -0.5f, 0}), true},
    {"tilted over an edge", 0, Pose({0.88f, 1.263f, 0.3f}, {0, 0, 1}, 0.5f), {1, 0.5f, 1}, Pose({0, 0, 0}), true},
    {"lying across an edge", 1, Pose({0.6f, 0.79f, 0.2f}, {0, 1, 0}, 0.3f), {1, 0.5f, 1}, Pose({0, 0, 0}), true, false},
    {"against a turned wall", 0, Pose({1.55f, 1, 0.4f}), {0.5f, 3, 2}, Pose({1, 0, 0}, {0, 1, 0}, 0.4f), true},
    {"on a slope", 0, Pose({0, 1.41f, 0}), {2, 0.5f, 2}, Pose({0, 0, 0}, {1, 0, 0.5f}, 0.35f), true},
    {"core inside the box", 0, Pose({0.2f, 0.2f, 0.05f}), {1, 0.5f, 1}, Pose({0, 0, 0}), true},
    {"lying inside a thin box", 1, Pose({0.1f, 0.05f, 0}), {1.5f, 0.2f, 1}, Pose({0, 0, 0}, {1, 1, 0}, 0.6f), true},
    {"2 cm past the threshold", 0, Pose({0, 1.44f, 0}), {1, 0.5f, 1}, Pose({0, 0, 0}), false},
    {"sphere above a face", 2, Pose({0.3f, 0.81f, 0.2f}), {1, 0.5f, 1}, Pose({0, 0, 0}), true},
    {"sphere into an edge", 2, Pose({1.15f, 0.65f, 0}), {1, 0.5f, 1}, Pose({0, 0, 0}), true},
    {"sphere on a corner", 2, Pose({1.153f, 0.653f, 1.153f}), {1, 0.5f, 1}, Pose({0, 0, 0}), true},
    {"sphere centre inside", 2, Pose({0.7f, 0.3f, -0.2f}), {1, 0.5f, 1}, Pose({0, 0, 0}), true},
    {"sphere beside a turned box", 2, Pose({1.0045f, 0.7f, -0.4348f}), {0.8f, 0.8f, 0.8f}, Pose({0, 0.5f, 0}, {0, 1, 0}, 0.5f), true},
};

std::unique_ptr<btConvexShape> RoundShape(int kind) {
  if (kind == 0) return std::make_unique<btCapsuleShape>(0.3f, 1.2f);
  if (kind == 1) return std::make_unique<btCapsuleShapeX>(0.3f, 1.2f);
  return std::make_unique<btSphereShape>(0.3f);
}

// The general test is iterative: its distances stop within a fraction of a millimetre,
// and once the cores overlap its depth and normal are EPA's, a few millimetres and
// degrees off. Ours are exact.
constexpr btScalar kDistanceTolerance = 5e-4f;  // m, cores apart
constexpr btScalar kPointTolerance = 2e-3f;     // m
constexpr btScalar kNormalCosine = 0.9995f;     // about 1.8 degrees
constexpr btScalar kDeepDistanceTolerance = 5e-3f;
constexpr btScalar kDeepNormalCosine = 0.998f;  // about 3.6 degrees

TEST(CapsuleBoxAlgorithmTest, ContactsAgreeWithBulletsGeneralTestOnATableOfPoses) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher bullet(&configuration);
  PhysicsDispatcher ours(&configuration);
  for (const PoseCase& c : kPoses) {
    SCOPED_TRACE(c.name);
    auto round = RoundShape(c.round);
    btBoxShape box(c.half);
    btCollisionObject roundObject, boxObject;
    roundObject.setCollisionShape(round.get());
    roundObject.setWorldTransform(c.roundPose);
    boxObject.setCollisionShape(&box);
    boxObject.setWorldTransform(c.boxPose);
    for (const bool roundFirst : {true, false}) {
      SCOPED_TRACE(roundFirst ? "round shape first" : "box first");
      btCollisionObject& o0 = roundFirst ? roundObject : boxObject;
      btCollisionObject& o1 = roundFirst ? boxObject : roundObject;
      const auto expected = TestPair(bullet, o0, o1);
      const auto found = TestPair(ours, o0, o1);
      EXPECT_EQ(found.has_value(), c.contact);
      EXPECT_EQ(expected.has_value(), c.contact);
      if (!found || !expected) continue;
      const bool deep = expected->distance < -0.3f - box.getMargin() + 1e-3f;
      EXPECT_NEAR(found->distance, expected->distance, deep ? kDeepDistanceTolerance : kDistanceTolerance);
      EXPECT_GT(found->normalOnB.dot(expected->normalOnB), deep ? kDeepNormalCosine : kNormalCosine);
      // Where the nearest points are a stretch, or the cores overlap, either side may
      // report any point of it: the distance and normal above say it is the same contact.
      if (!deep && c.onePoint) {
        EXPECT_LT((found->onB - expected->onB).length(), kPointTolerance);
      }
    }
  }
}

// ---- whole simulations ----------------------------------------------------------------

// A raw Bullet world on either dispatcher: a ground box, a wall, a ramp, and bodies.
struct Sim {
  btDefaultCollisionConfiguration configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit Sim(bool ours) {
    if (ours) dispatcher = std::make_unique<PhysicsDispatcher>(&configuration);
    else dispatcher = std::make_unique<btCollisionDispatcher>(&configuration);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &configuration);
    world->setGravity(btVector3(0, -9.81f, 0));
    Add(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0, Pose({0, -0.5f, 0}));
    Add(std::make_unique<btBoxShape>(btVector3(0.5f, 2, 6)), 0, Pose({6, 2, 0}));
    Add(std::make_unique<btBoxShape>(btVector3(3, 0.2f, 2)), 0, Pose({-8, 1, 0}, {0, 0, 1}, 0.3f));
  }
  ~Sim() {
    for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i) world->removeCollisionObject(world->getCollisionObjectArray()[i]);
  }
  btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, btScalar mass, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = 0.6f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    shapes.push_back(std::move(shape));
    world->addRigidBody(bodies.back().get());
    return *bodies.back();
  }
};

struct MotionCase {
  const char* name;
  int round;  // as in PoseCase
  btTransform start;
  btVector3 velocity;
  bool upright;  // rotation frozen, as a character's
  btScalar positionTolerance = 0.01f;  // m after 3 s
};

const MotionCase kMotions[] = {
    {"capsule dropped upright", 0, Pose({0, 2, 0}), {0, 0, 0}, true},
    {"capsule sliding to a stop", 0, Pose({-2, 0.92f, 1}), {4, 0, 1}, true},
    {"capsule walked into a wall", 0, Pose({3, 0.92f, 0}), {3, 0, 0.5f}, true},
    {"capsule walking down the ramp", 0, Pose({-9, 2.5f, 0}), {1.4f, 0, 0}, true},
    {"capsule dropped lying", 1, Pose({0, 1.5f, 2}), {0, 0, 0}, false},
    // Falling over, the capsule turns about x only: the general test's iterations leave it
    // 2.6 cm off that plane by the time it lies still (ours keep it on the plane).
    {"capsule tipping over", 0, Pose({0, 1.5f, -3}, {1, 0, 0}, 0.4f), {0, 0, 0}, false, 0.03f},
    {"ball rolling down the ramp", 2, Pose({-9.5f, 3, 0.5f}), {0, 0, 0}, false},
    {"ball bouncing off the wall", 2, Pose({3, 0.3f, -1}), {6, 0, 1}, false},
};

TEST(CapsuleBoxAlgorithmTest, DropsSlidesAndRollsMoveAsOnBulletsGeneralTest) {
  constexpr int kSteps = 150;  // 3 s
  constexpr btScalar kStep = 0.02f;
  constexpr btScalar kTiltTolerance = 0.02f;      // rad, of a capsule's axis
  for (const MotionCase& m : kMotions) {
    SCOPED_TRACE(m.name);
    Sim bullet(false), ours(true);
    btRigidBody* bodies[2];
    Sim* sims[2] = {&bullet, &ours};
    for (int s = 0; s < 2; ++s) {
      bodies[s] = &sims[s]->Add(RoundShape(m.round), 70, m.start);
      bodies[s]->setLinearVelocity(m.velocity);
      if (m.upright) bodies[s]->setAngularFactor(0);
    }
    btScalar lowest[2] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    for (int step = 0; step < kSteps; ++step)
      for (int s = 0; s < 2; ++s) {
        sims[s]->world->stepSimulation(kStep, 0, kStep);
        lowest[s] = std::min(lowest[s], bodies[s]->getWorldTransform().getOrigin().y());
      }
    const btTransform& a = bodies[0]->getWorldTransform();
    const btTransform& b = bodies[1]->getWorldTransform();
    EXPECT_LT((a.getOrigin() - b.getOrigin()).length(), m.positionTolerance);
    // What shows of a round shape's turn: the direction of a capsule's axis (its roll about
    // it and a ball's turn do not show).
    if (m.round != 2) {
      const int axis = m.round == 0 ? 1 : 0;
      const btVector3 axisA = a.getBasis().getColumn(axis), axisB = b.getBasis().getColumn(axis);
      EXPECT_LT(axisA.angle(axisB), kTiltTolerance);
    }
    EXPECT_NEAR(lowest[0], lowest[1], m.positionTolerance);
    EXPECT_EQ(bodies[0]->isActive(), bodies[1]->isActive());
  }
}

}  // namespace
}  // namespace sky::test
