// A body with one collider set off its origin and every rotation frozen (a character
// standing on its feet) is simulated as that shape alone, shifted, and no longer as a
// one-part compound. Each case runs twice, with the world's shifting on and off (the
// compound), and must come out the same: motion, callbacks, contact points and rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace sky::test {
namespace {

// A character (a capsule raised onto its feet, rotation frozen) on a ground beside a wall,
// and a ball.
struct Level {
  PhysicsFixture f;
  SceneObject* character;
  SceneObject* ball;
  ContactRecorder* log;
  Rigidbody& body() const { return *character->GetComponent<Rigidbody>(); }

  Level(bool shift, const Vector3& start) {
    f.physics().SetShiftBodies(shift);
    f.Ground();
    f.Box("Wall", {3, 1, 0}, {0.5f, 2, 6});
    character = f.world.Create("Character");
    character->transform().SetPosition(start);
    auto* capsule = character->AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    auto* b = character->AddComponent<Rigidbody>();
    b->mass = 70;
    b->SetFreezeRotation(true);
    log = character->AddComponent<ContactRecorder>();
    ball = f.Ball("Ball", {-3, 0.5f, 0.2f});
    PhysicsFixture::Body(ball).mass = 20;
  }
};

constexpr float kTight = 2e-3f;  // m where the two are told apart by their first contact only
constexpr float kLoose = 2e-2f;  // m after a long slide while turned by code, or a rebuild

struct Case {
  const char* name;
  Vector3 start;
  std::function<void(Level&, int step)> drive;  // before every step
  int steps;
  float tolerance = kTight;  // of the end positions
};

const Case kCases[] = {
    {"dropped from a metre", {0, 1, 0}, [](Level&, int) {}, 100},
    {"walked into a wall and along it",
     {0, 0.02f, 0},
     [](Level& t, int) { t.body().velocity = Vector3{2, t.body().velocity.y, 0.8f}; },
     150},
    {"hit by a rolling ball", {0, 0.02f, 0}, [](Level& t, int s) { if (s == 0) PhysicsFixture::Body(t.ball).velocity = {6, 0, 0}; }, 120},
    {"pushed by a force, then an impulse",
     {0, 0.02f, 0},
     [](Level& t, int s) {
       if (s < 30) t.body().AddForce({900, 0, 300});
       if (s == 60) t.body().AddForce({-200, 300, 0}, ForceMode::Impulse);
     },
     150},
    {"walking and turned by code",
     {0, 0.02f, 0},
     [](Level& t, int s) {
       t.character->transform().SetRotation(Quaternion::Euler(0, 3.0f * s, 0));
       t.body().velocity = Vector3{1.2f, t.body().velocity.y, 0};
     },
     120,
     kLoose},
    {"freed to fall over, then frozen again",
     {0, 0.02f, 0},
     [](Level& t, int s) {
       if (s == 5) {
         t.body().SetFreezeRotation(false);
         t.body().AddForce({0, 0, 120}, ForceMode::Impulse);
       }
       if (s == 90) t.body().SetFreezeRotation(true);  // both are rebuilt: the shifted body twice
     },
     150,
     kLoose},
    {"kinematic, moved into the ball",
     {-1, 0.02f, 0},
     [](Level& t, int s) {
       t.body().isKinematic = true;
       t.body().MovePosition(t.character->transform().position() - Vector3{0.05f, 0, 0});
       if (s == 0) PhysicsFixture::Body(t.ball).velocity = {1, 0, 0};
     },
     100},
    {"hanging by a rope from its head",
     {0, 2, 0},
     [](Level& t, int s) {
       if (s > 0) return;
       auto* joint = t.f.world.Create("Hook")->AddComponent<Joint>();
       joint->connectedBody = &t.body();
       joint->anchor = {0, 1.6f, 0};  // the top of the head, in the character's frame
       joint->connectedAnchor = {0.5f, 4.6f, 0};
       joint->rope = true;
     },
     150},
};

// What a run leaves: poses, velocity, sleep, callbacks and what rays find.
struct Outcome {
  Vector3 character, ball, velocity;
  Quaternion ballTurn;
  bool sleeping;
  std::vector<ContactRecorder::Event> events;
  std::vector<Collision> collisions;
  std::vector<float> rays;  // distances down onto the capsule
};

Outcome RunCase(const Case& c, bool shift) {
  Level l(shift, c.start);
  for (int s = 0; s < c.steps; ++s) {
    c.drive(l, s);
    l.f.Step();
  }
  Outcome o{l.character->transform().position(), l.ball->transform().position(), l.body().velocity, l.ball->transform().rotation(),
            l.body().IsSleeping(), l.log->events, l.log->collisions, {}};
  for (const float side : {0.0f, 0.2f}) {
    RaycastHit hit;
    const Vector3 above = l.character->transform().position() + Vector3{side, 4, 0.1f};
    const bool found = Physics::Raycast(above, {0, -1, 0}, hit, 10);
    EXPECT_TRUE(found && hit.collider->attachedRigidbody() == &l.body());
    o.rays.push_back(found ? hit.distance : -1);
  }
  return o;
}

TEST(ShiftedBodyTest, MovesTouchesAndIsFoundAsTheOnePartCompoundWas) {
  constexpr float kVelocity = 1e-2f;  // m/s
  constexpr float kSameNormal = 0.996f;  // cosine: 5 degrees
  constexpr float kStepMotion = 0.07f;   // m: the fastest body here, 3.5 m/s, over a step
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome a = RunCase(c, false), b = RunCase(c, true);
    const float kPosition = c.tolerance;
    EXPECT_LT((b.character - a.character).Magnitude(), kPosition);
    EXPECT_LT((b.ball - a.ball).Magnitude(), kPosition);
    EXPECT_GT(std::fabs(Quaternion::Dot(a.ballTurn, b.ballTurn)), 1 - 1e-4f);
    EXPECT_LT((b.velocity - a.velocity).Magnitude(), kVelocity);
    if (c.tolerance <= kTight) {
      EXPECT_EQ(b.sleeping, a.sleeping);
    }
    // The same callbacks, from the same objects.
    ASSERT_EQ(b.events.size(), a.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
      EXPECT_EQ(b.events[i].kind, a.events[i].kind) << i;
      EXPECT_EQ(b.events[i].other, a.events[i].other) << i;
    }
    // The same surfaces met: a shifted body is tested against its neighbours as any lone
    // shape is, from when their bounds come within Bullet's contact threshold, where the
    // compound's part waited for the bounds to overlap. So it can meet the ground a step
    // sooner and shallower: where a contact starts moves by up to a step's motion.
    ASSERT_EQ(b.collisions.size(), a.collisions.size());
    for (size_t i = 0; i < a.collisions.size(); ++i) {
      EXPECT_EQ(b.collisions[i].contacts.size(), a.collisions[i].contacts.size()) << i;
      ASSERT_FALSE(b.collisions[i].contacts.empty());
      ASSERT_FALSE(a.collisions[i].contacts.empty());
      EXPECT_GT(Vector3::Dot(b.collisions[i].contacts[0].normal, a.collisions[i].contacts[0].normal), kSameNormal) << i;
      EXPECT_LT((b.collisions[i].contacts[0].point - a.collisions[i].contacts[0].point).Magnitude(), kStepMotion) << i;
    }
    for (size_t r = 0; r < a.rays.size(); ++r) EXPECT_NEAR(b.rays[r], a.rays[r], kPosition);
  }
}

}  // namespace
}  // namespace sky::test
