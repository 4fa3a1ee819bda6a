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
  HeroWorld::Button("Jump", false);

  w.Steps(1);  // the routine resumes in the next frame
  const Vector3 forward = w.hero->transform().forward();
  EXPECT_FLOAT_EQ(w.body().velocity.x, forward.x * 20);
  EXPECT_FLOAT_EQ(w.body().velocity.y, 15);
  EXPECT_FLOAT_EQ(w.body().velocity.z, forward.z * 20);
  EXPECT_FLOAT_EQ(w.body().drag, 0);
  EXPECT_TRUE(sounds->jumpSound->isPlaying());
  EXPECT_EQ(w.anim().GetInteger(Statics::specialType), 22);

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
    c.setUp(w);
    HeroWorld::Button("Jump", true);
    w.Steps(1);
    EXPECT_EQ(w.states().jumping, c.jumps);
  }
}

TEST(Jump, HoldingTheButtonJumpsAgainOnceReArmedAndGrounded) {
  HeroWorld w;
  w.Stage();
  HeroWorld::Button("Jump", true);
  w.Steps(1);
  ASSERT_TRUE(w.states().jumping);
  int takeOffs = 0;
  bool wasJumping = true;
  for (int i = 0; i < 250; ++i) {
    w.Steps(1);
    if (w.states().jumping && !wasJumping) ++takeOffs;
    wasJumping = w.states().jumping;
  }
  EXPECT_GE(takeOffs, 1);
}

}  // namespace
}  // namespace skyswing
