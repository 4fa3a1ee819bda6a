#include "movement/HandleMovement_PLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../character/HeroWorld.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::HeroWorld;

float HorizontalSpeed(const sky::Rigidbody& b) { return HeroWorld::Flat(b.velocity).Magnitude(); }

TEST(HandleMovement, DragIsSixStandingStillOrInCombatAndZeroOtherwise) {
  struct Case {
    const char* what;
    float v;
    bool airborne, combat;
    float drag;
  } cases[] = {
      {"standing still", 0, false, false, 6},
      {"walking", 1, false, false, 0},
      {"in the air without input (forward forced)", 0, true, false, 0},
      {"walking in combat", 1, false, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeroWorld w;
    w.Stage();
    if (c.airborne) w.hero->transform().SetPosition({0, 30, 0});
    if (c.combat) w.anim().SetBool(Statics::onCombat, true);
    HeroWorld::Axis("Vertical", c.v);
    w.Steps(2);
    EXPECT_FLOAT_EQ(w.body().drag, c.drag);
  }
}

TEST(HandleMovement, StandingStillBlendsTheVelocityToZeroByTwiceTheStep) {
  HeroWorld w;
  w.Stage();
  w.body().velocity = {3, 0, 0};
  w.Steps(1);
  EXPECT_FLOAT_EQ(w.movement().velocityChange, 2);
  // The blend (factor 2 × 0.02) and then the body's drag of 6.
  const float expected = 3 * (1 - 2 * HeroWorld::kStep) / (1 + 6 * HeroWorld::kStep);
  EXPECT_NEAR(w.body().velocity.x, expected, 1e-3f);
}

TEST(HandleMovement, RunningSpeedNeedsLevelGround) {
  struct Case {
    bool runButton;
    float groundAngle;
    float speed;
  } cases[] = {
      {false, 0, 4},
      {true, 0, 6},
      {true, 12, 4},
      {false, 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "run " << c.runButton << ", groundAngle " << c.groundAngle);
    HeroWorld w;
    w.Stage();
    w.states().groundAngle = c.groundAngle;
    HeroWorld::Button("Fire3", c.runButton);
    HeroWorld::Axis("Vertical", 1);
    w.RunFor(3);
    EXPECT_NEAR(HorizontalSpeed(w.body()), c.speed, 0.05f);
    EXPECT_NEAR(w.body().velocity.z, c.speed, 0.05f) << "along the camera's forward";
    EXPECT_FLOAT_EQ(w.movement().velocityChange, 3);
  }
}

// The hero's editor values make two seconds of forward input cover 6 to 7.5 m: the
// walk blends up to 4 m/s at a rate of 3 per second.
TEST(HandleMovement, TwoSecondsOfForwardInputWalkSixToSevenAndAHalfMetres) {
  HeroWorld w;
  w.Stage();
  const Vector3 start = w.position();
  HeroWorld::Axis("Vertical", 1);
  w.RunFor(2);
  const float walked = w.position().z - start.z;
  EXPECT_GE(walked, 6.0f);
  EXPECT_LE(walked, 7.5f);
  EXPECT_NEAR(w.position().x, start.x, 0.01f);
}

TEST(HandleMovement, FacingAwayWhileRunningStopsTheHeroUntilItHasTurned) {
  HeroWorld w;
  w.Stage(180);
  HeroWorld::Button("Fire3", true);
  HeroWorld::Axis("Vertical", 1);
  w.Steps(2);
  EXPECT_FALSE(w.states().onAngle_MoveDir);
  EXPECT_FLOAT_EQ(HorizontalSpeed(w.body()), 0);
  EXPECT_NE(w.anim().GetFloat(Statics::vertical), 0) << "the locomotion floats still move";
  w.RunFor(2);
  EXPECT_GT(Vector3::Dot(w.hero->transform().forward(), Vector3::Forward()), 0.99f);
  EXPECT_NEAR(w.body().velocity.z, 6, 0.2f);
}

TEST(HandleMovement, TurnsTowardTheCameraRelativeInputAndKeepsItsFacingWithout) {
  HeroWorld w;
  w.Stage();
  HeroWorld::Axis("Horizontal", 1);
  w.RunFor(2);
  EXPECT_GT(w.hero->transform().forward().x, 0.99f);
  HeroWorld::Axis("Horizontal", 0);
  w.RunFor(1);
  EXPECT_GT(w.hero->transform().forward().x, 0.99f);
  EXPECT_NEAR(w.movement().prevAngle, 90, 0.5f);
}

// In the air the forward input reads 1: the hero turns toward the camera's heading
// unless it swings, and nothing drives its velocity.
TEST(HandleMovement, InTheAirTheHeroTurnsButIsNotDrivenAndNotWhileSwinging) {
  HeroWorld w;
  w.Ground();
  w.Camera(90);
  w.Steps(1);
  w.Hero({0, 30, 0});
  w.Steps(1);
  w.body().useGravity = false;
  w.states().gravityMultiplier = 0;
  w.body().velocity = Vector3::Zero();
  w.states().swinging = true;
  w.RunFor(1);
  ASSERT_FALSE(w.states().onLocomotion) << "the animator is in its air states";
  w.hero->transform().SetRotation(sky::Quaternion::Identity());
  w.RunFor(1);
  EXPECT_GT(w.hero->transform().forward().z, 0.99f) << "no turn while swinging";
  w.states().swinging = false;
  w.RunFor(2);
  EXPECT_GT(w.hero->transform().forward().x, 0.99f);
  EXPECT_LT(w.body().velocity.Magnitude(), 1e-4f);
}

TEST(HandleMovement, AWallAheadStopsTheWalkAndTheForwardAnimation) {
  HeroWorld w;
  w.Stage();
  w.Box("Wall", {0, 1, 2.15f}, {4, 2, 0.3f}, "Obstical");
  HeroWorld::Axis("Vertical", 1);
  w.RunFor(3);
  EXPECT_TRUE(w.states().obsticleForward);
  EXPECT_LT(w.position().z, 2.0f - 0.3f + 0.01f) << "the capsule stays out of the wall";
  EXPECT_LT(HorizontalSpeed(w.body()), 0.05f);
  EXPECT_NEAR(w.anim().GetFloat(Statics::vertical), 0, 0.01f);
}

// Without the dot test a heading change of more than degreeRunThreshold in one step
// while running is a sharp turn.
TEST(HandleMovement, ASharpTurnWhileRunningPlaysRunToStop) {
  HeroWorld w;
  w.Stage();
  w.movement().doAngleCheck = true;
  w.movement().useDot = false;
  HeroWorld::Button("Fire3", true);
  HeroWorld::Axis("Vertical", 1);
  w.RunFor(1);
  const sky::Quaternion before = w.hero->transform().rotation();
  HeroWorld::Axis("Horizontal", 0.5f);  // 26.6° off the facing: still running
  w.Steps(1);
  EXPECT_TRUE(w.states().run);
  EXPECT_TRUE(w.anim().GetBool(Statics::special));
  EXPECT_EQ(w.anim().GetInteger(Statics::specialType), 11);
  EXPECT_NEAR(sky::Quaternion::Angle(before, w.hero->transform().rotation()), 0, 1e-3f) << "no turn in that step";
  w.RunFor(0.46f);
  EXPECT_FALSE(w.anim().GetBool(Statics::special)) << "cleared 0.4 s later";
}

// With the dot test a sharp turn is a move direction against the previous one. Facing
// straight ahead, input swings from 60° left (too far from the facing to run, so no check)
// to 40° right: the hero, turned only a few degrees, may run again, and the two
// directions are 100° apart.
TEST(HandleMovement, WithTheDotTestAMoveDirectionAgainstThePreviousOneIsASharpTurn) {
  HeroWorld w;
  w.Stage();
  w.movement().doAngleCheck = true;
  ASSERT_TRUE(w.movement().useDot);
  HeroWorld::Button("Fire3", true);
  w.Steps(1);  // running is wanted from now on (the walk flag lags a step)
  HeroWorld::Axis("Horizontal", -0.866f);
  HeroWorld::Axis("Vertical", 0.5f);
  w.Steps(1);
  ASSERT_FALSE(w.anim().GetBool(Statics::special));
  const sky::Quaternion before = w.hero->transform().rotation();
  HeroWorld::Axis("Horizontal", 0.643f);  // 40° right: within 50° of the facing
  HeroWorld::Axis("Vertical", 0.766f);
  w.Steps(1);
  ASSERT_TRUE(w.states().run);
  EXPECT_TRUE(w.anim().GetBool(Statics::special));
  EXPECT_EQ(w.anim().GetInteger(Statics::specialType), Statics::runToStop);
  EXPECT_NEAR(sky::Quaternion::Angle(before, w.hero->transform().rotation()), 0, 1e-3f) << "no turn in that step";
  EXPECT_GT(Vector3::Dot(w.movement().prevDir, w.states().moveDirection), 0.99f) << "the new direction is kept";
}

TEST(HandleMovement, WithTheDefaultsNoSharpTurnSpecialIsPlayed) {
  HeroWorld w;
  w.Stage();
  HeroWorld::Button("Fire3", true);
  HeroWorld::Axis("Vertical", 1);
  w.RunFor(1);
  HeroWorld::Axis("Vertical", -1);
  w.Steps(1);
  EXPECT_FALSE(w.anim().GetBool(Statics::special));
}

// An override of duration `life` runs until the first step whose accumulated time
// exceeds it, holding the velocity at direction × speed and the input at 0.
TEST(HandleMovement, VelocityOverrideLastsUntilItsTimerExceedsItsLife) {
  struct Case {
    float life;
    bool clampAtEnd;
    int steps;  // steps with the override in force
  } cases[] = {
      {0.05f, false, 3},
      {0.05f, true, 3},
      {0.15f, true, 8},
      {0.0f, false, 1},
      {0.04f, false, 3},  // after two steps the timer equals life: not over yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "life " << c.life << ", clamp " << c.clampAtEnd);
    HeroWorld w;
    w.Stage();
    HeroWorld::Axis("Vertical", 1);
    w.Steps(1);
    w.movement().AddVelocity({1, 0, 0}, 5, c.life, c.clampAtEnd);
    int running = 0;
    while (w.movement().overrideForces && running < 100) {
      w.Steps(1);
      ++running;
      EXPECT_FLOAT_EQ(w.states().vertical, 0);
      if (w.movement().overrideForces) {
        EXPECT_NEAR(w.body().velocity.x, 5, 1e-3f);
      }
    }
    EXPECT_EQ(running, c.steps);
    EXPECT_NEAR(w.body().velocity.x, c.clampAtEnd ? 0.0f : 5.0f, 1e-3f);
    EXPECT_FALSE(w.movement().stopVelocity);
  }
}

TEST(HandleMovement, ANewOverrideReplacesTheRunningOneAndRestartsItsTimer) {
  HeroWorld w;
  w.Stage();
  w.movement().AddVelocity({1, 0, 0}, 5, 0.1f, true);
  w.Steps(3);
  w.movement().AddVelocity({0, 0, 1}, 2, 0.1f, false);
  EXPECT_FLOAT_EQ(w.movement().forceOverrideTimer, 0);
  EXPECT_FALSE(w.movement().stopVelocity);
  ASSERT_LT(HorizontalSpeed(w.body()), 1e-4f) << "the override starts from rest";
  w.Steps(1);
  EXPECT_NEAR(w.body().velocity.z, 2, 1e-3f);
  EXPECT_NEAR(w.body().velocity.x, 0, 1e-3f);
}

TEST(HandleMovement, InCombatMoveInputTurnsTheHeroButDoesNotWalkIt) {
  HeroWorld w;
  w.Stage(90);
  w.anim().SetBool(Statics::onCombat, true);
  HeroWorld::Axis("Vertical", 1);
  w.RunFor(2);
  ASSERT_TRUE(w.states().onCombat);
  ASSERT_TRUE(w.states().onLocomotion);
  EXPECT_LT(HorizontalSpeed(w.body()), 0.05f);
  EXPECT_LT(Vector3::Distance(HeroWorld::Flat(w.position()), Vector3::Zero()), 0.05f);
  EXPECT_GT(w.hero->transform().forward().z, 0.99f) << "turned toward the input";
}

// The published critically damped smoother (the animator's damped float), one step.
float Damped(float current, float target, float& velocity, float smoothTime, float dt) {
  const float omega = 2 / smoothTime, x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target, temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  return target + (change + temp) * e;
}

TEST(HandleMovement, TheLocomotionFloatsFollowTheLocalMoveDirectionOverATenthOfASecond) {
  struct Case {
    const char* name;
    float heading;  // degrees the hero is placed facing; the input is world forward
  };
  const Case cases[] = {{"ahead", 0}, {"to the left of the facing", 90}};
  constexpr float kSmoothing = 0.1f;  // seconds
  for (const Case& c : cases) {
    HeroWorld w;
    w.Stage(c.heading);
    w.RunFor(2);  // the floats settle at rest (the hero's drop onto the yard moved them)
    ASSERT_NEAR(w.anim().GetFloat(Statics::vertical), 0, 1e-6f) << c.name;
    ASSERT_NEAR(w.anim().GetFloat(Statics::horizontal), 0, 1e-6f) << c.name;
    // The move direction in the hero's frame, as it stands before its first turn.
    const Vector3 local = w.hero->transform().InverseTransformDirection(Vector3::Forward());
    ASSERT_GT(std::fabs(c.heading == 0 ? local.z : local.x), 0.8f) << c.name;
    HeroWorld::Axis("Vertical", 1);
    w.Steps(1);
    float hVelocity = 0, vVelocity = 0;
    EXPECT_NEAR(w.anim().GetFloat(Statics::horizontal), Damped(0, local.x, hVelocity, kSmoothing, HeroWorld::kStep),
                1e-4f)
        << c.name;
    EXPECT_NEAR(w.anim().GetFloat(Statics::vertical), Damped(0, local.z, vVelocity, kSmoothing, HeroWorld::kStep),
                1e-4f)
        << c.name;
  }
}

// With its capsule off nothing physical stops the hero at the wall: only the probe does.
TEST(HandleMovement, AWallSeenAheadStopsTheHeroEvenWhereNothingElseWould) {
  HeroWorld w;
  w.Stage();
  w.states().capCollider->SetEnabled(false);
  w.Box("Wall", {0, 1, 2.15f}, {4, 2, 0.3f}, "Obstical");
  HeroWorld::Axis("Vertical", 1);
  w.RunFor(3);
  EXPECT_TRUE(w.states().obsticleForward);
  EXPECT_LT(w.position().z, 2.0f - 0.3f) << "stopped with the wall in the probe's reach";
  EXPECT_LT(HorizontalSpeed(w.body()), 0.05f);
}

}  // namespace
}  // namespace skyswing
