/*
 * Plays the hero's jump through a simulated world in small time steps: a test stages the hero,
 * presses the scripted Jump button, steps, then reads the state manager, movement, body and
 * animator. The press takes effect in one step and the launch velocity follows in the next, so the
 * number of steps before a check matters. The tests cover the timing, the conditions for a
 * take-off, repeated jumps on a held button and the braking of a standing jump.
 */
#include <gtest/gtest.h>

#include "../character/HeroWorld.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::HeroWorld;
using CharStates = StateManager::CharStates;

TEST(Jump, TimelineFromTakeOffToReArming) {
  HeroWorld w;
  w.Stage(90);
  SoundManager* sounds = SoundManager::Instance();
  ASSERT_NE(sounds, nullptr);
  StateManager& s = w.states();
  HandleMovement_PLayer& m = w.movement();

  HeroWorld::Button("Jump", true);
  w.Steps(1);  // the take-off step
  EXPECT_TRUE(s.jumping);
  EXPECT_EQ(s.curState, CharStates::hold);
  EXPECT_FALSE(s.canJump);
  EXPECT_TRUE(m.applyJumpForce);
  EXPECT_TRUE(w.anim().GetBool(Statics::onAir));
  EXPECT_FALSE(sounds->jumpSound->isPlaying());
  // Released early, so that no second jump can clear canJump again before the re-arming check at
  // the end.
  HeroWorld::Button("Jump", false);

  w.Steps(1);  // the routine resumes in the next frame
  // Read after the step, so the expected velocity uses the heading the hero has at launch.
  const Vector3 forward = w.hero->transform().forward();
  EXPECT_FLOAT_EQ(w.body().velocity.x, forward.x * 20);
  EXPECT_FLOAT_EQ(w.body().velocity.y, 15);
  EXPECT_FLOAT_EQ(w.body().velocity.z, forward.z * 20);
  EXPECT_FLOAT_EQ(w.body().drag, 0);
  EXPECT_TRUE(sounds->jumpSound->isPlaying());
  EXPECT_EQ(w.anim().GetInteger(Statics::specialType), 22);

  // The two runs bracket the end of the hold: still holding 0.28 s after the launch step, in the
  // air by 0.32 s.
  w.RunFor(0.28f);
  EXPECT_EQ(s.curState, CharStates::hold);
  EXPECT_TRUE(s.onGround) << "frozen through the take-off";
  EXPECT_GT(w.position().y, 1) << "off the ground, slowed by the drag of a hold without input";
  w.RunFor(0.04f);
  EXPECT_EQ(s.curState, CharStates::onAir);
  EXPECT_FALSE(s.jumping);
  EXPECT_FALSE(m.applyJumpForce);
  EXPECT_FALSE(s.canJump);

  w.Steps(1);
  EXPECT_FALSE(s.onGround) << "sensing resumes";
  // Brackets the re-arming the same way, between 1.26 s and 1.30 s after the step above.
  w.RunFor(1.26f);
  EXPECT_FALSE(s.canJump);
  w.RunFor(0.04f);
  EXPECT_TRUE(s.canJump);
}

TEST(Jump, TheAnimatorLeavesLocomotionForTheTakeOffState) {
  HeroWorld w;
  w.Stage();
  HeroWorld::Button("Jump", true);
  w.Steps(1);
  // During a blend the new state is still only the next one, so either slot counts.
  EXPECT_TRUE(w.anim().GetNextAnimatorStateInfo(0).IsName("TakeOff") ||
              w.anim().GetCurrentAnimatorStateInfo(0).IsName("TakeOff"));
  w.Steps(1);
  EXPECT_FALSE(w.states().onLocomotion) << "so walking stops driving the velocity in flight";
}

TEST(Jump, AStandingJumpAlsoGoesForwardAtTwentyMetresASecond) {
  HeroWorld w;
  w.Stage();
  HeroWorld::Button("Jump", true);
  w.Steps(2);
  EXPECT_FLOAT_EQ(w.body().velocity.z, 20);
  EXPECT_FLOAT_EQ(w.body().velocity.x, 0);
}

TEST(Jump, NoTakeOffUnlessEveryConditionHolds) {
  // The first row is the control: it shows that the same press does jump, so each refusal comes
  // from its row's one change.
  struct Case {
    const char* what;
    void (*setUp)(HeroWorld&);
    bool jumps;
  } cases[] = {
      {"all clear", [](HeroWorld&) {}, true},
      {"in the air", [](HeroWorld& w) { w.hero->transform().SetPosition({0, 30, 0}); }, false},
      {"during the hold of a take-off", [](HeroWorld& w) { w.states().curState = CharStates::hold; }, false},
      {"outside the locomotion states", [](HeroWorld& w) { w.anim().SetBool(Statics::onLocomotion, false); }, false},
      {"while an override runs", [](HeroWorld& w) { w.movement().AddVelocity({0, 0, 1}, 0, 1, false); }, false},
      {"before re-arming", [](HeroWorld& w) { w.states().canJump = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeroWorld w;
    w.Stage();
    // Applied after staging with no step before the press, so the single step below must already
    // respect the change.
    c.setUp(w);
    HeroWorld::Button("Jump", true);
    w.Steps(1);
    EXPECT_EQ(w.states().jumping, c.jumps);
  }
}

// With the hero's values a running jump lasts longer than the re-arming, so a held
// button takes off again right after the landing, once the landing state has handed
// back locomotion.
TEST(Jump, HoldingTheButtonJumpsAgainRightAfterTheLanding) {
  HeroWorld w;
  w.Stage();
  HeroWorld::Axis("Vertical", 1);
  HeroWorld::Button("Jump", true);
  w.Steps(1);
  ASSERT_TRUE(w.states().jumping);
  // Skips the take-off, where the ground flag is still true and would be taken for a landing.
  w.RunFor(0.4f);
  int landedAt = -1, tookOffAt = -1;
  for (int step = 0; step < 200 && tookOffAt < 0; ++step) {
    w.Steps(1);
    if (landedAt < 0 && w.states().onGround) landedAt = step;
    if (landedAt >= 0 && w.states().jumping) tookOffAt = step;
  }
  // Without these checks, two values left at -1 would differ by 0 and pass the comparison below.
  ASSERT_GE(landedAt, 0);
  ASSERT_GE(tookOffAt, 0);
  EXPECT_LE(tookOffAt - landedAt, 3);
}

// The ground flag stays true through the take-off, so without move input the standing
// drag of 6 brakes the jump velocity for the whole hold: a standing jump is a hop that
// lands softly, a moving one flies and lands with the moving landing.
TEST(Jump, TheHoldDragMakesAStandingJumpAHop) {
  struct Case {
    const char* what;
    float v;
    // Bounds on the forward speed in m/s. Standing, 20 m/s under a drag of 6 for about 0.3 s falls
    // to roughly 20 * e^-1.8 = 3.3, below 5; moving, it stays near 20.
    float maxForwardAfterHold, minForwardAfterHold;
    int jumpType;
    const char* landing;
  } cases[] = {
      {"standing", 0, 5, 0, 1, "LandSoft"},
      {"moving", 1, 21, 19, 0, "LandMoving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeroWorld w;
    w.Stage();
    HeroWorld::Axis("Vertical", c.v);
    HeroWorld::Button("Jump", true);
    w.Steps(1);
    HeroWorld::Button("Jump", false);
    w.RunFor(0.36f);
    ASSERT_EQ(w.states().curState, StateManager::CharStates::onAir);
    EXPECT_LT(w.body().velocity.z, c.maxForwardAfterHold);
    EXPECT_GT(w.body().velocity.z, c.minForwardAfterHold);
    // Relies on ground sensing having resumed, since a flag still frozen at true would end the
    // loop at once; 300 steps cap the wait.
    int steps = 0;
    while (!w.states().onGround && steps++ < 300) w.Steps(1);
    ASSERT_TRUE(w.states().onGround);
    EXPECT_EQ(w.anim().GetInteger(Statics::jumpType), c.jumpType);
    EXPECT_TRUE(w.anim().GetCurrentAnimatorStateInfo(0).IsName(c.landing) ||
                w.anim().GetNextAnimatorStateInfo(0).IsName(c.landing));
    HeroWorld::Axis("Vertical", 0);
    w.RunFor(1);
    EXPECT_TRUE(w.anim().GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
    EXPECT_TRUE(w.states().onLocomotion);
  }
}

}  // namespace
}  // namespace skyswing
