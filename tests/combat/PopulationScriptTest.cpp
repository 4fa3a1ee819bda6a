#include <gtest/gtest.h>

#include "BystanderWorld.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Layers.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::BystanderWorld;

TEST(PopulationScript, FirstFrameMakesTheProbeChildrenAtChestHeightAndOneMetreAhead) {
  BystanderWorld world;
  PopulationScript* p = world.Bystander("Walker", {3, 0, -2});
  p->gameObject().transform().SetLocalEulerAngles({0, 90, 0});  // facing +x
  world.FirstFrame();

  ASSERT_TRUE(p->startpoint && p->endpoint);
  EXPECT_EQ(p->startpoint->transform().parent(), &p->transform());
  EXPECT_EQ(p->endpoint->transform().parent(), &p->transform());
  EXPECT_NEAR(Vector3::Distance(p->startpoint->transform().position(), {3, 1, -2}), 0, 1e-4f);
  EXPECT_NEAR(Vector3::Distance(p->endpoint->transform().position(), {4, 1, -2}), 0, 1e-4f);

  // They turn with it.
  p->transform().SetLocalEulerAngles({0, 180, 0});
  EXPECT_NEAR(Vector3::Distance(p->endpoint->transform().position(), {3, 1, -3}), 0, 1e-4f);
}

// Walls around a bystander at the origin facing +z, by the side they close: F ahead,
// R to its right (+x), B behind, L to its left.
struct TurnCase {
  const char* name;
  const char* walls;
  int steps;
  float yaw;  // degrees to the right after the steps
  const char* wallLayer = "Default";
  bool trigger = false;
};

class PopulationTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(PopulationTurns, TurnsNinetyDegreesRightInEachStepWhileTheProbeIsBlocked) {
  const TurnCase& c = GetParam();
  BystanderWorld world;
  PopulationScript* p = world.Bystander("Walker", {0, 0, 0});
  constexpr float kGap = 0.7f;  // m from the bystander's origin to each wall's centre
  for (const char* w = c.walls; *w; ++w) {
    const bool across = *w == 'F' || *w == 'B';
    const float sign = (*w == 'F' || *w == 'R') ? 1.0f : -1.0f;
    const Vector3 at = across ? Vector3{0, 1, sign * kGap} : Vector3{sign * kGap, 1, 0};
    sky::SceneObject* wall = world.Wall(at, across ? Vector3{2, 2, 0.2f} : Vector3{0.2f, 2, 2});
    wall->SetLayer(sky::Layers::NameToLayer(c.wallLayer));
    wall->GetComponent<sky::BoxCollider>()->isTrigger = c.trigger;
  }
  world.Settle();
  world.Step(c.steps);
  EXPECT_NEAR(BystanderWorld::Yaw(p->gameObject()), c.yaw, 1e-3f) << c.name;
  EXPECT_FALSE(p->isdead);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, PopulationTurns,
    ::testing::Values(
        // name                           walls   steps  yaw
        TurnCase{"OwnColliderNeverTurnsIt", "", 20, 0},
        TurnCase{"WallAheadClearsAfterOneStep", "F", 5, 90},
        TurnCase{"TurnsRightNotLeft", "FL", 5, 90},
        TurnCase{"TwoBlockedSteps", "FR", 5, 180},
        TurnCase{"ThreeBlockedStepsTurn270", "FRB", 5, 270},
        TurnCase{"BoxedInTurnsEveryStep", "FRBL", 5, 90},
        TurnCase{"IgnoreRaycastLayerIsNotSeen", "F", 5, 0, "Ignore Raycast"},
        TurnCase{"TriggerVolumeIsNotSeen", "F", 5, 0, "Default", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopulationScript, AnotherBystanderOneMetreAheadMakesItTurnAndItsOwnColliderDoesNot) {
  BystanderWorld world;
  PopulationScript* behind = world.Bystander("Behind", {0, 0, 0});
  PopulationScript* ahead = world.Bystander("Ahead", {0, 0, 1});
  world.Settle();
  world.Step(3);
  EXPECT_NEAR(BystanderWorld::Yaw(behind->gameObject()), 90, 1e-3f);
  EXPECT_NEAR(BystanderWorld::Yaw(ahead->gameObject()), 0, 1e-3f) << "its probe starts inside its own box";
  EXPECT_FALSE(behind->isdead || ahead->isdead) << "kinematic bystanders do not collide with each other";
}

// Sends a ball into an animated bystander and steps until it is dead.
struct Knockdown {
  BystanderWorld world;
  PopulationScript* p = nullptr;
  int stepsToDeath = 0;

  Knockdown() {
    p = world.Bystander("Walker", {0, 0, 0}, true);
    world.FirstFrame();
    sky::SceneObject* ball = world.Ball({0, 1, 3}, {0, 0, -8});
    while (!p->isdead && stepsToDeath < 100) world.Step(), ++stepsToDeath;
    world.scene().Destroy(ball);  // out of the way of what comes next
  }
  sky::Animator& animator() const { return *p->gameObject().GetComponent<sky::Animator>(); }
  bool alive() { return world.scene().Find("Walker") != nullptr; }
};

TEST(PopulationScript, TheFirstCollisionPlaysDeathAndSwitchesTheBoxOff) {
  Knockdown k;
  ASSERT_TRUE(k.p->isdead) << "the ball never reached it";
  k.world.Frames(1, 0.0f);  // the animator's stage of the same frame has run by now
  EXPECT_TRUE(k.animator().GetCurrentAnimatorStateInfo(0).IsName("death"));
  EXPECT_FALSE(k.p->gameObject().GetComponent<sky::BoxCollider>()->enabled());
}

TEST(PopulationScript, ADeadBystanderNoLongerProbes) {
  Knockdown k;
  ASSERT_TRUE(k.p->isdead);
  const float yaw = BystanderWorld::Yaw(k.p->gameObject());
  const Vector3 ahead = k.p->transform().position() + k.p->transform().forward() * 0.7f + Vector3{0, 1, 0};
  k.world.Wall(ahead, {2, 2, 0.2f})->transform().SetRotation(k.p->transform().rotation());
  k.world.Step(5);
  EXPECT_NEAR(BystanderWorld::Yaw(k.p->gameObject()), yaw, 1e-3f);
}

TEST(PopulationScript, ASecondCollisionWhileDyingDoesNothing) {
  Knockdown k;
  ASSERT_TRUE(k.p->isdead);
  k.world.Step(50);  // 1 s into dying
  const float deathTime = k.animator().GetCurrentAnimatorStateInfo(0).normalizedTime;
  ASSERT_GT(deathTime, 0.5f);

  // A second ball passes through: the box is off.
  sky::SceneObject* second = k.world.Ball(k.p->transform().position() + Vector3{0, 1, 2}, {0, 0, -8});
  k.world.Step(30);
  EXPECT_LT(second->transform().position().z, k.p->transform().position().z - 1);
  // And a collision reported anyway changes nothing: death is not replayed, the removal
  // keeps its time.
  k.p->OnCollisionEnter(sky::Collision{});
  k.world.Frames(1, 0.0f);
  EXPECT_GE(k.animator().GetCurrentAnimatorStateInfo(0).normalizedTime, deathTime);
  k.world.Step(150 - 50 - 30 - 5);  // to 2.9 s after death
  EXPECT_TRUE(k.alive());
  k.world.Step(10);
  EXPECT_FALSE(k.alive());
}

struct RemovalCase {
  const char* name;
  float frozenSeconds;  // real seconds at time scale 0, one second after death
};

class PopulationRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(PopulationRemoval, TheBodyIsRemovedThreeSecondsOfGameTimeAfterDeath) {
  Knockdown k;
  ASSERT_TRUE(k.p->isdead);
  k.world.Step(50);
  sky::Time::SetTimeScale(0);
  k.world.RunFor(GetParam().frozenSeconds);
  sky::Time::SetTimeScale(1);
  EXPECT_TRUE(k.alive());
  k.world.Step(145 - 50);  // 2.9 s of game time since death
  EXPECT_TRUE(k.alive());
  k.world.Step(10);  // 3.1 s
  EXPECT_FALSE(k.alive());
}

INSTANTIATE_TEST_SUITE_P(Timing, PopulationRemoval,
                         ::testing::Values(RemovalCase{"Running", 0}, RemovalCase{"HeldWhileFrozen", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyswing
