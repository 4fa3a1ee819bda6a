/*
 * Checks which enter, stay, leave and collision callbacks the physics world sends and what they
 * carry, by stepping small scenes and reading back what a ContactRecorder on each object noted. A
 * test builds its objects through a PhysicsFixture, sets velocities or flags, steps, then compares
 * event counts, names and relative velocities. Most trigger tests start from TriggerScene, while
 * the solid contact tests build their own scene. Recorders are added before the first step so that
 * no event is missed. Distances and step counts rely on a step of 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/scene/Layers.h"

namespace sky::test {
namespace {

// A 2 m trigger cube at the origin and a 0.5 m ball on the x axis, recorders on both.
struct TriggerScene {
  PhysicsFixture f;
  SceneObject* zone;
  SceneObject* ball;
  ContactRecorder* zoneLog;
  ContactRecorder* ballLog;

  // At 5 m/s a 0.02 s step moves the ball 0.1 m, so from -3.05 it goes from -1.55 to -1.45 and
  // Overlaps() flips clearly between the two. Passing 0 instead starts the ball at the zone's
  // centre, in contact from the first step.
  explicit TriggerScene(float ballX = -3.05f) {  // off the 0.1 m step grid: no touching at exactly 1.5 m
    zone = f.Box("Zone", {}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zoneLog = zone->AddComponent<ContactRecorder>();
    ball = f.Ball("Ball", {ballX, 0, 0}, 0.5f, false);
    ballLog = ball->AddComponent<ContactRecorder>();
  }
  // The zone reaches 1 m from the origin and the ball's radius is 0.5 m, hence 1.5. Looking at x
  // alone is enough only while the ball stays on the x axis.
  bool Overlaps() const { return std::fabs(ball->transform().position().x) < 1.5f; }
};

TEST(ContactTest, TriggerEntersOnceStaysEveryOverlappingStepAndLeavesOnce) {
  TriggerScene s;
  PhysicsFixture::Body(s.ball).velocity = {5, 0, 0};
  int overlappingSteps = 0;
  // Eighty steps carry the ball 8 m, from -3.05 to 4.95, so it goes in at one side and out at the
  // other. About 30 of them start overlapping, from -1.45 to 1.45.
  for (int i = 0; i < 80; ++i) {
    // Bullet finds contacts at the poses a step starts from.
    const size_t before = s.zoneLog->events.size();
    const bool overlapping = s.Overlaps();
    s.f.Step();
    // The leave falls in a step that starts outside the overlap, so it is not checked here; the
    // totals after the loop count it.
    if (!overlapping) continue;
    ++overlappingSteps;
    ASSERT_EQ(s.zoneLog->events.size(), before + 1) << "one callback in every overlapping step";
    EXPECT_EQ(s.zoneLog->events.back().kind, overlappingSteps == 1 ? "enter" : "stay");
  }
  EXPECT_GT(overlappingSteps, 20);
  for (const ContactRecorder* log : {s.zoneLog, s.ballLog}) {
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("stay"), overlappingSteps - 1);
    EXPECT_EQ(log->Count("leave"), 1);
    EXPECT_EQ(log->Count("collision"), 0) << "a trigger has no physical contact";
  }
  EXPECT_EQ(s.zoneLog->events.back().other, "Ball");
  EXPECT_EQ(s.ballLog->events.back().other, "Zone");
  EXPECT_NEAR(PhysicsFixture::Body(s.ball).velocity.x, 5, 1e-4f) << "the trigger did not slow the ball";
}

TEST(ContactTest, TwoStaticCollidersNeverReport) {
  PhysicsFixture f;
  SceneObject* zone = f.Box("Zone", {}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactRecorder>();
  // The wall spans 0 to 1 on x, well inside the zone's -1 to 1, so the silence comes from neither
  // object having a body and not from a gap between them.
  auto* wallLog = f.Box("Wall", {0.5f, 0, 0}, {1, 1, 1})->AddComponent<ContactRecorder>();
  f.Step(10);
  EXPECT_TRUE(zoneLog->events.empty());
  EXPECT_TRUE(wallLog->events.empty());
}

TEST(ContactTest, KinematicBodyInAStaticTriggerReports) {
  TriggerScene s(0);
  PhysicsFixture::Body(s.ball).isKinematic = true;
  // The ball starts inside, so the first step enters and the other two stay.
  s.f.Step(3);
  EXPECT_EQ(s.zoneLog->Count("enter"), 1);
  EXPECT_EQ(s.zoneLog->Count("stay"), 2);
}

TEST(ContactTest, BodyAsleepInsideATriggerKeepsStaying) {
  TriggerScene s(0);
  s.f.Ground()->transform().SetPosition({0, -1.5f, 0});  // the ball rests on it, inside the zone
  PhysicsFixture::Body(s.ball).useGravity = true;
  constexpr int kSteps = 200;  // 4 s: long enough to fall asleep
  s.f.Step(kSteps);
  EXPECT_TRUE(PhysicsFixture::Body(s.ball).IsSleeping());
  EXPECT_EQ(s.zoneLog->Count("enter"), 1);
  // One enter and 199 stays make up the 200 steps, so falling asleep did not interrupt the
  // callbacks.
  EXPECT_EQ(s.zoneLog->Count("stay"), kSteps - 1);
  EXPECT_EQ(s.zoneLog->Count("leave"), 0);
  EXPECT_EQ(s.ballLog->Count("collision"), 1) << "one landing on the ground";
}

TEST(ContactTest, EndingAContactInAnyWayLeavesOnceWithoutACrash) {
  struct Case {
    const char* how;
    void (*end)(TriggerScene&);
    bool zoneStillHears;  // the zone's own recorder is still active afterwards
  };
  const Case cases[] = {
      {"disable the ball's collider", [](TriggerScene& s) { s.ball->GetComponent<SphereCollider>()->SetEnabled(false); }, true},
      {"deactivate the ball", [](TriggerScene& s) { s.ball->SetActive(false); }, true},
      {"destroy the ball", [](TriggerScene& s) { s.f.scene().Destroy(s.ball); }, true},
      {"destroy the ball's collider", [](TriggerScene& s) { s.f.scene().Destroy(s.ball->GetComponent<SphereCollider>()); }, true},
      {"disable the zone's collider", [](TriggerScene& s) { s.zone->GetComponent<BoxCollider>()->SetEnabled(false); }, true},
      {"destroy the zone", [](TriggerScene& s) { s.f.scene().Destroy(s.zone); }, false},
  };
  for (const Case& c : cases) {
    // Each case gets its own scene because ending the contact destroys or switches off part of it.
    // The steps before it make sure there is a contact to end.
    TriggerScene s(0);
    s.f.Step(3);
    ASSERT_EQ(s.zoneLog->Count("enter"), 1) << c.how;
    // Worked out from the case's text, so rewording a "how" can change what is checked: any text
    // containing "destroy the ball" skips the ball's log below.
    const bool ballAlive = std::string(c.how).find("destroy the ball") == std::string::npos;
    c.end(s);
    s.f.Step(5);
    if (c.zoneStillHears) {
      EXPECT_EQ(s.zoneLog->Count("leave"), 1) << c.how;
    }
    // ballAlive has to be tested first, as s.ball must not be followed once the ball is destroyed.
    // A deactivated ball is left out too, since its recorder is inactive with it.
    if (ballAlive && s.ball->activeInHierarchy()) {
      EXPECT_EQ(s.ballLog->Count("leave"), 1) << c.how;
    }
    EXPECT_EQ(s.f.physics().contactPairCount(), 0u) << c.how;
  }
}

TEST(ContactTest, ACollisionTellsEachSideTheOthersVelocityWhicheverWasMadeFirst) {
  // Two bodies meeting head on, and a body running into a wall, each pair made in both
  // orders (the pair's colliders are then ordered the other way round inside).
  struct Case {
    const char* name;
    bool secondIsBody;
    float secondSpeed;  // m/s along -x, of the second object
  };
  const Case kCases[] = {{"ball into a ball", true, 3}, {"ball into a wall", false, 0}};
  for (const Case& c : kCases)
    for (const bool firstMadeFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (firstMadeFirst ? ", mover made first" : ", mover made second"));
      PhysicsFixture f;
      SceneObject* mover = nullptr;
      SceneObject* other = nullptr;
      const auto makeMover = [&] { mover = f.Ball("Mover", {-1, 2, 0}, 0.5f, false); };
      // The two balls start 1 m apart, surface to surface, and close at 7 m/s; the wall's face is
      // at 1.3, 1.8 m from the mover's front, and is reached at 4 m/s in 0.45 s. Both impacts come
      // well within the 40 steps (0.8 s).
      const auto makeOther = [&] { other = c.secondIsBody ? f.Ball("Other", {1, 2, 0}, 0.5f, false) : f.Box("Other", {1.8f, 2, 0}, {1, 4, 4}); };
      if (firstMadeFirst) {
        makeMover();
        makeOther();
      } else {
        makeOther();
        makeMover();
      }
      PhysicsFixture::Body(mover).velocity = {4, 0, 0};
      if (c.secondIsBody) PhysicsFixture::Body(other).velocity = {-c.secondSpeed, 0, 0};
      auto* moverLog = mover->AddComponent<ContactRecorder>();
      auto* otherLog = other->AddComponent<ContactRecorder>();
      f.Step(40);
      ASSERT_EQ(moverLog->collisions.size(), 1u);
      ASSERT_EQ(otherLog->collisions.size(), 1u);
      const float closing = 4 + c.secondSpeed;  // m/s, before the impact
      // Each side gets the other's velocity minus its own, from before the impact. For two balls
      // the mover sees -3 - 4 = -7 and the other 4 - (-3) = 7; against the wall it is -4 and 4.
      EXPECT_NEAR(moverLog->collisions.front().relativeVelocity.x, -closing, 0.01f);
      EXPECT_NEAR(otherLog->collisions.front().relativeVelocity.x, closing, 0.01f);
    }
}

TEST(ContactTest, CollisionEnterFiresOncePerContactStart) {
  PhysicsFixture f;
  auto* groundLog = f.Ground()->AddComponent<ContactRecorder>();
  SceneObject* ball = f.Ball("Ball", {0, 2, 0});
  auto* ballLog = ball->AddComponent<ContactRecorder>();
  f.Step(100);  // falls, lands and rests
  ASSERT_EQ(ballLog->Count("collision"), 1);
  EXPECT_EQ(groundLog->Count("collision"), 1);
  // Refers into the log's own list, which the second drop below adds to, so read it only before
  // that.
  const Collision& hit = ballLog->collisions.front();
  EXPECT_EQ(hit.gameObject()->name(), "Ground");
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts.front().normal.y, 1, 1e-3f) << "points from the ground toward the ball";
  EXPECT_NEAR(hit.contacts.front().point.y, 0, 0.05f);
  EXPECT_GT(hit.relativeVelocity.y, 5) << "the ground rises toward the falling ball at about 6 m/s";
  EXPECT_EQ(groundLog->collisions.front().rigidbody, &PhysicsFixture::Body(ball));
  EXPECT_LT(groundLog->collisions.front().relativeVelocity.y, -5);
  // Lifted off and dropped again: a second contact start.
  ball->transform().SetPosition({0, 2, 0});
  f.Step(100);
  EXPECT_EQ(ballLog->Count("collision"), 2);
}

TEST(ContactTest, LayerMatrixLetsLayersPassThroughEachOther) {
  PhysicsFixture f;
  SceneObject* ground = f.Ground();
  ground->SetLayer(Layers::NameToLayer("Ground"));
  SceneObject* ball = f.Ball("Ball", {0, 1, 0});
  ball->SetLayer(Layers::NameToLayer("Bystander"));
  Layers::SetCollision(Layers::NameToLayer("Ground"), Layers::NameToLayer("Bystander"), false);
  f.Step(50);
  EXPECT_LT(ball->transform().position().y, -1) << "fell through the ground";
  Layers::SetCollision(Layers::NameToLayer("Ground"), Layers::NameToLayer("Bystander"), true);
  ball->SetLayer(Layers::NameToLayer("Player"));
  ball->transform().SetPosition({0, 1, 0});
  // The ball has picked up speed falling through the ground, so it is stopped as well as moved
  // back.
  PhysicsFixture::Body(ball).velocity = {};
  f.Step(50);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "a layer change takes effect at the next step";
  // The layer alone changed, on the static under the resting ball: it lets the ball through.
  Layers::SetCollision(Layers::NameToLayer("Bystander"), Layers::NameToLayer("Player"), false);
  ground->SetLayer(Layers::NameToLayer("Bystander"));
  f.Step(50);
  EXPECT_LT(ball->transform().position().y, -1) << "the ground's new layer took effect";
  // The matrix alone changed, under a ball resting on the ground: the pair's last contact
  // points no longer hold it up.
  Layers::SetCollision(Layers::NameToLayer("Bystander"), Layers::NameToLayer("Player"), true);
  ball->transform().SetPosition({0, 1, 0});
  PhysicsFixture::Body(ball).velocity = {};
  f.Step(50);
  // Asserted because the last check means something only if the pair really was in resting contact
  // before the matrix changed.
  ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "resting on the ground again";
  Layers::SetCollision(Layers::NameToLayer("Bystander"), Layers::NameToLayer("Player"), false);
  f.Step(50);
  EXPECT_LT(ball->transform().position().y, -1) << "the matrix's change took effect on a resting pair";
}

}  // namespace
}  // namespace sky::test
