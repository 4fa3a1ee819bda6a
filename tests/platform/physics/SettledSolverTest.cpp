// The solver stops iterating a group of islands once its bodies have settled: what must
// still hold with it. Piles come to rest and stay there, a fast body stops on the ground,
// friction holds a box on a gentle slope (and not on a steep one), bodies of very
// different masses resting on each other stay put; a body standing alone on the ground
// takes only a few iterations while a stack takes more.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace sky::test {
namespace {

constexpr float kCrate = 0.5f;  // m, edge of the piled boxes

SceneObject* Crate(PhysicsFixture& f, const std::string& name, const Vector3& at, float mass, float edge = kCrate) {
  SceneObject* o = f.Box(name, at, {edge, edge, edge});
  o->AddComponent<Rigidbody>()->mass = mass;
  return o;
}

// A column of boxes, the lowest first, each dropped 1 cm above the one below it.
std::vector<SceneObject*> Column(PhysicsFixture& f, int count, float mass, float x = 0) {
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < count; ++i)
    boxes.push_back(Crate(f, "Crate" + std::to_string(i), {x, (static_cast<float>(i) + 0.5f) * kCrate + 0.01f * static_cast<float>(i + 1), 0}, mass));
  return boxes;
}

TEST(SettledSolverTest, PilesSettleToRestAndStayThere) {
  struct Case {
    int count;
    float mass;  // kg, of each box
  };
  for (const Case c : {Case{1, 0.2f}, Case{4, 0.2f}, Case{4, 5}, Case{6, 70}}) {
    const std::string what = std::to_string(c.count) + " x " + std::to_string(c.mass) + " kg";
    PhysicsFixture f;
    f.Ground();
    const std::vector<SceneObject*> column = Column(f, c.count, c.mass);
    f.Step(250);  // 5 s
    std::vector<Vector3> rest;
    for (size_t i = 0; i < column.size(); ++i) {
      const Vector3 p = column[i]->transform().position();
      rest.push_back(p);
      EXPECT_NEAR(p.y, (static_cast<float>(i) + 0.5f) * kCrate, 0.01f) << what << ", box " << i << " rests on the one below";
      EXPECT_NEAR(p.x, 0, 0.01f) << what << ", box " << i;
      EXPECT_TRUE(PhysicsFixture::Body(column[i]).IsSleeping()) << what << ", box " << i << " fell asleep";
    }
    f.Step(250);
    for (size_t i = 0; i < column.size(); ++i)
      EXPECT_LT(Vector3::Distance(column[i]->transform().position(), rest[i]), 1e-3f) << what << ", box " << i << " stays where it came to rest";
  }
}

TEST(SettledSolverTest, BodiesOfVeryDifferentMassesRestOnEachOther) {
  struct Case {
    float lower, upper;  // kg
  };
  for (const Case c : {Case{100, 0.5f}, Case{2, 8}, Case{70, 70}}) {
    const std::string what = std::to_string(c.upper) + " kg on " + std::to_string(c.lower) + " kg";
    PhysicsFixture f;
    f.Ground();
    SceneObject* lower = Crate(f, "Lower", {0, 0.26f, 0}, c.lower);
    SceneObject* upper = Crate(f, "Upper", {0.1f, 0.77f, 0}, c.upper);
    f.Step(250);
    EXPECT_NEAR(lower->transform().position().y, 0.25f, 0.01f) << what;
    EXPECT_NEAR(upper->transform().position().y, 0.75f, 0.01f) << what;
    const Vector3 rest = upper->transform().position();
    f.Step(100);
    EXPECT_LT(Vector3::Distance(upper->transform().position(), rest), 1e-3f) << what << ": the upper one stays";
  }
}

TEST(SettledSolverTest, AFastBodyStopsOnTheGround) {
  struct Case {
    bool ball;
    float mass;   // kg
    float speed;  // m/s, downwards
  };
  for (const Case c : {Case{true, 2, 15}, Case{true, 70, 15}, Case{false, 0.3f, 12}, Case{false, 70, 12}}) {
    const std::string what = std::string(c.ball ? "ball" : "box") + " of " + std::to_string(c.mass) + " kg";
    PhysicsFixture f;
    f.Ground();
    SceneObject* o = c.ball ? f.Ball("Ball", {0, 3, 0}) : Crate(f, "Box", {0, 3, 0}, c.mass, 1);
    Rigidbody& body = PhysicsFixture::Body(o);
    body.mass = c.mass;
    body.velocity = {0, -c.speed, 0};
    float lowest = 3;
    for (int step = 0; step < 150; ++step) {
      f.Step();
      lowest = std::min(lowest, o->transform().position().y);
    }
    EXPECT_GT(lowest, 0.2f) << what << " never sank far into the ground";
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.01f) << what << " rests on the ground";
    EXPECT_LT(body.velocity.Magnitude(), 0.01f) << what;
  }
}

TEST(SettledSolverTest, FrictionHoldsABoxOnAGentleSlopeOnly) {
  struct Case {
    float degrees;  // of the slope; the pair's friction (0.5 × 0.5) holds up to 14°
    float mass;     // kg
    bool holds;
  };
  for (const Case c : {Case{8, 3, true}, Case{8, 70, true}, Case{11, 0.3f, true}, Case{25, 3, false}}) {
    const std::string what = std::to_string(c.mass) + " kg on " + std::to_string(c.degrees) + " degrees";
    PhysicsFixture f;
    SceneObject* ramp = f.Box("Ramp", {0, 0, 0}, {20, 1, 4});
    ramp->transform().SetRotation(Quaternion::Euler(0, 0, c.degrees));
    const Vector3 up = ramp->transform().up();
    const Vector3 start = up * 0.76f;  // half the ramp's thickness and half the box's edge above its middle
    SceneObject* box = Crate(f, "Box", start, c.mass, 0.5f);
    box->transform().SetRotation(ramp->transform().rotation());
    f.Step(25);
    const Vector3 settled = box->transform().position();
    f.Step(150);  // 3 s
    const float slid = Vector3::Distance(box->transform().position(), settled);
    if (c.holds) EXPECT_LT(slid, 0.01f) << what;
    else EXPECT_GT(slid, 1.0f) << what;
  }
}

TEST(SettledSolverTest, ABodyAloneOnTheGroundSettlesInAFewIterationsAStackTakesMore) {
  PhysicsFixture f;
  f.Ground();
  Crate(f, "Crate", {0, 0.5f, 0}, 20, 1);
  f.Step(10);  // landed; it falls asleep only after 2 s at rest
  int alone = 0;
  for (int step = 0; step < 50; ++step) {
    f.Step();
    alone = std::max(alone, f.physics().solverIterationCount());
  }
  EXPECT_GE(alone, 1);
  EXPECT_LE(alone, 3) << "a crate resting on its four corners settles within three iterations";

  const std::vector<SceneObject*> column = Column(f, 6, 1, 20);
  int stacked = 0;
  for (int step = 0; step < 25; ++step) {
    f.Step();
    stacked = std::max(stacked, f.physics().solverIterationCount());
  }
  EXPECT_GE(stacked, 6) << "the stack keeps iterating while it lands";
}

}  // namespace
}  // namespace sky::test
