// The broadphase that grows moving leaves ahead of their motion, against Bullet's own: it
// finds every pair whose bounds overlap at every step, for movers among statics and among
// each other, whatever the motion; it re-fits steadily moving leaves several times less
// often; and a street crowd walked through both moves the same.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/LookaheadBroadphase.h"
#include "platform/physics/PhysicsDispatcher.h"

namespace sky::test {
namespace {

constexpr btScalar kStep = 0.02f;  // s

// Where mover m is at step s: a table of motions.
using Motion = std::function<btVector3(int m, int s)>;

struct MotionCase {
  const char* name;
  Motion at;
  bool steady = false;  // moving at one speed (which may turn)
};

btVector3 Lane(int m) { return {-6 + 1.3f * static_cast<btScalar>(m % 10), 0.5f, -6 + 1.7f * static_cast<btScalar>(m / 10)}; }

const MotionCase kMotions[] = {
    {"walking", [](int m, int s) { return Lane(m) + btVector3(1.4f * kStep * s, 0, 0); }, true},
    {"running in circles",
     [](int m, int s) {
       const btScalar a = 0.06f * s + m;
       return Lane(m) + btVector3(std::sin(a), 0, std::cos(a)) * 2.5f;
     },
     true},
    {"speeding up from rest", [](int m, int s) { return Lane(m) + btVector3(0, 0, 0.5f * 9.81f * (kStep * s) * (kStep * s)); }},
    {"turning back",
     [](int m, int s) {
       const btScalar t = kStep * s;
       return Lane(m) + btVector3(3 * t - 2 * t * t, 0, 0);
     }},
    {"stopping and going", [](int m, int s) { return Lane(m) + btVector3(0.06f * ((s / 10) % 2 ? s % 10 : 0) + 0.6f * (s / 20), 0, 0); }},
    {"teleporting every 7 steps", [](int m, int s) { return Lane(m) + btVector3(static_cast<btScalar>((s / 7) % 5) * 3.1f, 0, 0); }},
    {"far faster than the lookahead", [](int m, int s) { return Lane(m) + btVector3(0.9f * s - 20, 0, 0.1f * m); }},
    {"jittering in place", [](int m, int s) { return Lane(m) + btVector3(0.001f * ((s + m) % 3), 0, 0); }},
};

// A grid of static boxes and a group of moving ones in a broadphase of type B.
struct Field {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::vector<btBroadphaseProxy*> statics, movers;
  std::vector<btVector3> staticAt;

  static constexpr int kMovers = 30;
  static constexpr btScalar kHalf = 0.4f;  // m, every box's half size

  explicit Field(std::unique_ptr<btDbvtBroadphase> b) : broadphase(std::move(b)) {
    for (int i = 0; i < 400; ++i) {
      const btVector3 at(-15 + 1.5f * static_cast<btScalar>(i % 20), 0.5f, -15 + 1.5f * static_cast<btScalar>(i / 20));
      statics.push_back(Make(at));
      staticAt.push_back(at);
    }
    for (int m = 0; m < kMovers; ++m) movers.push_back(Make(Lane(m)));
  }
  btBroadphaseProxy* Make(const btVector3& at) {
    const btVector3 h(kHalf, kHalf, kHalf);
    return broadphase->createProxy(at - h, at + h, BOX_SHAPE_PROXYTYPE, nullptr, -1, -1, &dispatcher);
  }
  // As a world does, a mover that stays put is not updated: after two passes it joins the
  // statics' set, and leaves it when it moves again.
  void Move(int m, const btVector3& at) {
    const btVector3 h(kHalf, kHalf, kHalf);
    if (at == movers[m]->m_aabbMin + h) return;
    broadphase->setAabb(movers[m], at - h, at + h, &dispatcher);
  }
  bool Paired(btBroadphaseProxy* a, btBroadphaseProxy* b) { return broadphase->getOverlappingPairCache()->findPair(a, b) != nullptr; }
  // The broadphase's own count of refits halves at every pass: what it gained since the last.
  void FindPairs() {
    refits += broadphase->m_updates_done - carried;
    broadphase->calculateOverlappingPairs(&dispatcher);
    carried = broadphase->m_updates_done;
  }
  unsigned refits = 0, carried = 0;
};

int LeavesUnder(const btDbvtNode* node) {
  if (!node) return 0;
  return node->isleaf() ? 1 : LeavesUnder(node->childs[0]) + LeavesUnder(node->childs[1]);
}

// Both trees hold what they count, and together every proxy once; each proxy's leaf is in
// the tree its stage names.
void ExpectTreesWhole(const Field& f) {
  const btDbvtBroadphase& b = *f.broadphase;
  EXPECT_EQ(LeavesUnder(b.m_sets[0].m_root), b.m_sets[0].m_leaves);
  EXPECT_EQ(LeavesUnder(b.m_sets[1].m_root), b.m_sets[1].m_leaves);
  EXPECT_EQ(b.m_sets[0].m_leaves + b.m_sets[1].m_leaves, static_cast<int>(f.statics.size() + f.movers.size()));
  for (const btBroadphaseProxy* p : f.movers) {
    const auto* proxy = static_cast<const btDbvtProxy*>(p);
    const btDbvtNode* top = proxy->leaf;
    while (top->parent) top = top->parent;
    EXPECT_EQ(top, b.m_sets[proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0].m_root);
  }
}

bool BoxesOverlap(const btVector3& a, const btVector3& b) {
  const btScalar reach = 2 * Field::kHalf;
  return std::fabs(a.x() - b.x()) <= reach && std::fabs(a.y() - b.y()) <= reach && std::fabs(a.z() - b.z()) <= reach;
}

TEST(LookaheadBroadphaseTest, EveryOverlapIsPairedAtEveryStepWhateverTheMotion) {
  constexpr int kSteps = 120;
  for (const MotionCase& c : kMotions) {
    SCOPED_TRACE(c.name);
    Field ours(std::make_unique<LookaheadBroadphase>());
    int missing = 0, overlaps = 0;
    for (int s = 1; s <= kSteps; ++s) {
      std::vector<btVector3> at;
      for (int m = 0; m < Field::kMovers; ++m) {
        at.push_back(c.at(m, s));
        ours.Move(m, at.back());
      }
      ours.FindPairs();
      ExpectTreesWhole(ours);
      for (int m = 0; m < Field::kMovers; ++m) {
        for (size_t i = 0; i < ours.statics.size(); ++i)
          if (BoxesOverlap(at[m], ours.staticAt[i])) {
            ++overlaps;
            missing += !ours.Paired(ours.movers[m], ours.statics[i]);
          }
        for (int n = m + 1; n < Field::kMovers; ++n)
          if (BoxesOverlap(at[m], at[n])) {
            ++overlaps;
            missing += !ours.Paired(ours.movers[m], ours.movers[n]);
          }
      }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_GT(overlaps, 0);
  }
}

// ---- movers kept among the moving leaves --------------------------------------------

// Pairs missing at this step between the movers at `at` and everything else.
int MissingPairs(Field& f, const std::vector<btVector3>& at) {
  int missing = 0;
  for (int m = 0; m < Field::kMovers; ++m) {
    for (size_t i = 0; i < f.statics.size(); ++i) missing += BoxesOverlap(at[m], f.staticAt[i]) && !f.Paired(f.movers[m], f.statics[i]);
    for (int n = m + 1; n < Field::kMovers; ++n) missing += BoxesOverlap(at[m], at[n]) && !f.Paired(f.movers[m], f.movers[n]);
  }
  return missing;
}

bool InMovingSet(const btDbvtBroadphase& b, const btBroadphaseProxy* p) {
  const btDbvtNode* top = static_cast<const btDbvtProxy*>(p)->leaf;
  while (top->parent) top = top->parent;
  return top == b.m_sets[0].m_root;
}

TEST(LookaheadBroadphaseTest, MoversKeptMovingStayInTheMovingSetAndMissNoPair) {
  // Every other mover kept moving from the start; the rest as a world's bodies. Motions that
  // stop for a while would send the others' leaves to the statics' set.
  constexpr int kSteps = 120;
  for (const MotionCase& c : kMotions) {
    SCOPED_TRACE(c.name);
    auto owned = std::make_unique<LookaheadBroadphase>();
    LookaheadBroadphase& broadphase = *owned;
    Field f(std::move(owned));
    for (int m = 0; m < Field::kMovers; m += 2) broadphase.KeepMoving(f.movers[m]);
    int missing = 0, strays = 0;
    for (int s = 1; s <= kSteps; ++s) {
      std::vector<btVector3> at;
      for (int m = 0; m < Field::kMovers; ++m) {
        at.push_back(c.at(m, s));
        f.Move(m, at.back());
      }
      f.FindPairs();
      ExpectTreesWhole(f);
      missing += MissingPairs(f, at);
      for (int m = 0; m < Field::kMovers; m += 2) strays += !LookaheadBroadphase::KeptMoving(f.movers[m]) || !InMovingSet(broadphase, f.movers[m]);
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(strays, 0);
  }
}

TEST(LookaheadBroadphaseTest, KeepingAMoverMovingKeepsItsLeafAndPairsAndLetsItGoCleanly) {
  Field f(std::make_unique<LookaheadBroadphase>());
  auto& broadphase = static_cast<LookaheadBroadphase&>(*f.broadphase);
  // Mover 0 onto a static, then left alone until its leaf rests among the statics.
  const btVector3 onStatic = f.staticAt[0] + btVector3(0.3f, 0, 0);
  f.Move(0, onStatic);
  for (int s = 0; s < 3; ++s) f.FindPairs();
  ASSERT_FALSE(InMovingSet(broadphase, f.movers[0]));
  ASSERT_TRUE(f.Paired(f.movers[0], f.statics[0]));
  const btDbvtVolume before = static_cast<btDbvtProxy*>(f.movers[0])->leaf->volume;
  const int pairs = f.broadphase->getOverlappingPairCache()->getNumOverlappingPairs();

  broadphase.KeepMoving(f.movers[0]);
  broadphase.KeepMoving(f.movers[0]);  // again: nothing more
  for (int s = 0; s < 3; ++s) f.FindPairs();
  EXPECT_TRUE(InMovingSet(broadphase, f.movers[0]));
  EXPECT_TRUE(LookaheadBroadphase::KeptMoving(f.movers[0]));
  const btDbvtVolume after = static_cast<btDbvtProxy*>(f.movers[0])->leaf->volume;
  EXPECT_TRUE(after.Mins() == before.Mins() && after.Maxs() == before.Maxs());
  EXPECT_EQ(f.broadphase->getOverlappingPairCache()->getNumOverlappingPairs(), pairs);
  EXPECT_TRUE(f.Paired(f.movers[0], f.statics[0]));
  ExpectTreesWhole(f);

  // Kept and ordinary movers destroyed from the middle of their lists; the rest still update.
  for (int m : {1, 3, 5}) broadphase.KeepMoving(f.movers[m]);
  for (int m = 1; m < 8; ++m) f.Move(m, Lane(m) + btVector3(0.05f, 0, 0));
  for (int m : {3, 4, 0}) {
    f.broadphase->destroyProxy(f.movers[m], &f.dispatcher);
    f.movers[m] = nullptr;
  }
  for (int m : {1, 2, 5, 6, 7}) f.Move(m, Lane(m) + btVector3(0.1f, 0, 0));
  f.FindPairs();
  EXPECT_EQ(f.broadphase->m_sets[0].m_leaves + f.broadphase->m_sets[1].m_leaves,
            static_cast<int>(f.statics.size() + f.movers.size()) - 3);
  for (int m : {1, 5}) EXPECT_TRUE(InMovingSet(broadphase, f.movers[m]));
  std::erase(f.movers, nullptr);
}

TEST(LookaheadBroadphaseTest, SteadyMotionRefitsItsLeavesSeveralTimesLessOften) {
  // Walking (2.8 cm a step) refits a fifth as often; running in circles (15 cm a step,
  // past the lookahead's reach) a third; teleports and motion faster than the lookahead
  // as often as Bullet's.
  constexpr int kSteps = 200;
  for (const MotionCase& c : kMotions) {
    SCOPED_TRACE(c.name);
    Field ours(std::make_unique<LookaheadBroadphase>()), bullets(std::make_unique<btDbvtBroadphase>());
    for (int s = 1; s <= kSteps; ++s)
      for (Field* f : {&ours, &bullets}) {
        for (int m = 0; m < Field::kMovers; ++m) f->Move(m, c.at(m, s));
        f->FindPairs();
      }
    EXPECT_LE(ours.refits, bullets.refits);
    if (c.steady) {
      EXPECT_LE(2 * ours.refits, bullets.refits);
    }
  }
}

// ---- a crowd ----------------------------------------------------------------------

// Capsule walkers (rotation frozen, as characters) steered in circles through a grid of
// buildings on a ground, bumping into walls and into each other, in a raw Bullet world.
struct Crowd {
  btDefaultCollisionConfiguration configuration;
  PhysicsDispatcher dispatcher{&configuration};
  std::unique_ptr<btDbvtBroadphase> broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape groundShape{btVector3(40, 0.5f, 40)};
  btBoxShape buildingShape{btVector3(3, 4, 3)};
  btCapsuleShape walkerShape{0.3f, 1.2f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> walkers;

  explicit Crowd(std::unique_ptr<btDbvtBroadphase> b) : broadphase(std::move(b)) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &configuration);
    world->setGravity(btVector3(0, -9.81f, 0));
    Add(groundShape, 0, {0, -0.5f, 0});
    for (int i = 0; i < 25; ++i) Add(buildingShape, 0, {-20 + 8.5f * static_cast<btScalar>(i % 5), 4, -20 + 8.5f * static_cast<btScalar>(i / 5)});
    for (int i = 0; i < 40; ++i) {
      btRigidBody& w = Add(walkerShape, 70, {-16 + 4.2f * static_cast<btScalar>(i % 8), 0.92f, -15.5f + 8.5f * static_cast<btScalar>(i / 8)});
      w.setAngularFactor(0);
      w.setActivationState(DISABLE_DEACTIVATION);
      walkers.push_back(&w);
    }
  }
  ~Crowd() {
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }
  btRigidBody& Add(btCollisionShape& shape, btScalar mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world->addRigidBody(bodies.back().get());
    return *bodies.back();
  }
  // The broadphase's own count of refits halves at every step: what it gained in each.
  unsigned refits = 0;
  void Step(int s) {
    const unsigned carried = broadphase->m_updates_done;
    for (size_t i = 0; i < walkers.size(); ++i) {
      const btScalar a = 0.015f * s + static_cast<btScalar>(i);
      const btVector3 v = walkers[i]->getLinearVelocity();
      walkers[i]->setLinearVelocity(btVector3(std::sin(a) * 2.5f, v.y(), std::cos(a) * 2.5f));
    }
    world->stepSimulation(kStep, 0, kStep);
    refits += 2 * broadphase->m_updates_done - carried;
  }
};

TEST(LookaheadBroadphaseTest, AStreetCrowdWalksAsWithBulletsBroadphase) {
  constexpr int kSteps = 500;  // 10 s
  // Pairs start earlier, which changes the order of the solver's rows between walkers
  // pressed against each other and the walls: 4 mm apart after 10 s.
  constexpr btScalar kTolerance = 1e-2f;  // m
  Crowd ours(std::make_unique<LookaheadBroadphase>()), bullets(std::make_unique<btDbvtBroadphase>());
  for (int s = 0; s < kSteps; ++s) {
    ours.Step(s);
    bullets.Step(s);
  }
  btScalar worst = 0;
  for (size_t i = 0; i < ours.walkers.size(); ++i)
    worst = std::max(worst, (ours.walkers[i]->getWorldTransform().getOrigin() - bullets.walkers[i]->getWorldTransform().getOrigin()).length());
  EXPECT_LT(worst, kTolerance);
  EXPECT_LT(ours.refits * 2, bullets.refits);
}

}  // namespace
}  // namespace sky::test
