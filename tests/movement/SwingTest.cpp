// The web swing through the engine with real physics: starts, anchors, the ride, the
// ground probe and the release.
#include <gtest/gtest.h>

#include <cmath>

#include "SwingWorld.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::SwingWorld;

constexpr float kHigh = 60;  // m: a ride up here never meets the ground

// Steps until the line attaches; false if it has not within `seconds`.
bool StepUntilAttached(SwingWorld& w, float seconds) {
  for (int i = 0; i < std::lround(seconds / SwingWorld::kStep); ++i) {
    if (w.attached()) return true;
    w.Steps(1);
  }
  return w.attached();
}

// Holding the swing button on the ground leaps at once and attaches 0.7 s later, with or
// without a swing zone.
TEST(Swing, AGroundStartLeapsAndAttachesInOrOutOfAZone) {
  for (bool inZone : {false, true}) {
    SCOPED_TRACE(inZone ? "in a zone" : "outside every zone");
    SwingWorld w;
    w.SwingStage();
    w.CoolDown();
    w.level->swingZone = inZone;
    SwingWorld::Swing(true);
    w.Steps(1);
    EXPECT_TRUE(w.states().swinging) << "from the start of the leap";
    EXPECT_FALSE(w.attached());
    w.Steps(1);
    EXPECT_FLOAT_EQ(w.body().velocity.z, 20) << "the jump's leap, from the next frame";
    EXPECT_FLOAT_EQ(w.body().velocity.y, w.states().jumpForce);
    int frames = 1;  // since the frame of the start
    for (; frames < 60 && !w.attached(); ++frames) w.Steps(1);
    EXPECT_NEAR(frames * SwingWorld::kStep, 0.7f, SwingWorld::kStep + 1e-4f) << "the line attaches 0.7 s after the start";
    ASSERT_TRUE(w.attached()) << "0.7 s after the start";
    EXPECT_EQ(w.states().swingCount, 1);
    EXPECT_EQ(w.hero->parent(), w.ball);
    EXPECT_TRUE(w.body().isKinematic);
    EXPECT_TRUE(w.anim().GetBool(Statics::swinging));
    EXPECT_TRUE(SoundManager::Instance()->swingSound->isPlaying());
    EXPECT_TRUE(w.pull().enabled());
  }
}

TEST(Swing, NoGroundStartUnlessEveryConditionHolds) {
  struct Case {
    const char* what;
    void (*setUp)(SwingWorld&);
    bool leaps;
  } cases[] = {
      {"cooled down, standing in locomotion", [](SwingWorld& w) { w.CoolDown(); }, true},
      {"within a second of the start of play", [](SwingWorld& w) { w.RunFor(0.8f); }, false},
      {"outside the locomotion states",
       [](SwingWorld& w) {
         w.CoolDown();
         w.anim().SetBool(Statics::onLocomotion, false);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwingWorld w;
    w.SwingStage();
    c.setUp(w);
    SwingWorld::Swing(true);
    w.Steps(1);
    EXPECT_EQ(w.states().swinging, c.leaps);
  }
}

// In the air the line attaches at once, but only inside a swing zone and only once the
// cool-down since the start of play (or the last release) is over.
TEST(Swing, AnAirStartNeedsAZoneAndTheCoolDown) {
  struct Case {
    const char* what;
    bool zone;
    float waited;  // s since the start of play
    bool attaches;
  } cases[] = {
      {"in a zone, cooled down", true, 1.0f, true},
      {"outside every zone", false, 1.0f, false},
      {"in a zone, during the cool-down", true, 0.8f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwingWorld w;
    w.SwingStage();
    w.RunFor(c.waited);
    w.level->swingZone = c.zone;
    w.InTheAir(kHigh);
    SwingWorld::Swing(true);
    w.Steps(1);
    EXPECT_EQ(w.attached(), c.attaches);
    EXPECT_EQ(w.states().swinging, c.attaches);
  }
}

TEST(Swing, AReleaseStartsTheCoolDownAgain) {
  SwingWorld w;
  w.SwingStage();
  w.CoolDown();
  w.level->swingZone = true;
  w.InTheAir(kHigh);
  SwingWorld::Swing(true);
  w.Steps(1);
  ASSERT_TRUE(w.attached());
  SwingWorld::Swing(false);
  w.Steps(1);
  ASSERT_FALSE(w.states().swinging);
  EXPECT_FLOAT_EQ(w.m().swingTime, 0);
  w.InTheAir(kHigh);
  SwingWorld::Swing(true);
  w.RunFor(0.9f);
  EXPECT_FALSE(w.states().swinging) << "held in the zone, but within a second of the release";
  EXPECT_TRUE(StepUntilAttached(w, 0.2f));
}

// The first line since a landing anchors exactly 25 m up and 20 m ahead; later lines
// 45..50 m up and 35..40 m ahead, both distances drawn for every line, the first too.
TEST(Swing, FirstAndLaterAnchors) {
  const uint32_t seed = 77;
  sky::Random::InitState(seed);
  sky::Random::Range(45.0f, 50.0f);
  sky::Random::Range(35.0f, 40.0f);  // the first line draws too, and throws them away
  const float up2 = sky::Random::Range(45.0f, 50.0f);
  const float ahead2 = sky::Random::Range(35.0f, 40.0f);

  SwingWorld w;
  w.SwingStage(90);  // facing +x (the hero turns toward the camera's heading in the air)
  w.CoolDown();
  w.level->swingZone = true;
  w.InTheAir(kHigh);
  sky::Random::InitState(seed);
  SwingWorld::Swing(true);
  w.Steps(1);
  ASSERT_TRUE(w.attached());
  Vector3 from = w.position();
  Vector3 forward = w.hero->transform().forward();
  Vector3 anchor = w.joint()->connectedAnchor;
  EXPECT_NEAR(anchor.y - from.y, 25, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(anchor, from + Vector3::Up() * 25 + forward * 20), 0, 1e-3f);
  EXPECT_EQ(w.joint()->gameObject().transform().position(), anchor) << "the joint sits at its anchor";

  SwingWorld::Swing(false);
  w.Steps(1);
  w.InTheAir(kHigh);  // no landing between the two lines
  SwingWorld::Swing(true);
  ASSERT_TRUE(StepUntilAttached(w, 1.2f));
  EXPECT_EQ(w.states().swingCount, 2);
  from = w.position();
  forward = w.hero->transform().forward();
  anchor = w.joint()->connectedAnchor;
  EXPECT_NEAR(anchor.y - from.y, up2, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(anchor, from + Vector3::Up() * up2 + forward * ahead2), 0, 1e-3f);
  EXPECT_GE(up2, 45);
  EXPECT_LE(ahead2, 40);
}

TEST(Swing, TheLineHoldsTheBallAtItsLengthFromTheHero) {
  SwingWorld w;
  w.SwingStage();
  w.CoolDown();
  w.level->swingZone = true;
  w.InTheAir(kHigh);
  w.body().velocity = {0, 0, 8};
  SwingWorld::Swing(true);
  w.Steps(1);
  ASSERT_TRUE(w.attached());
  const Vector3 anchor = w.joint()->connectedAnchor;
  const float length = Vector3::Distance(anchor, w.position());
  EXPECT_EQ(w.ballBody().velocity, w.body().velocity) << "the ball takes the hero's velocity";
  EXPECT_FLOAT_EQ(w.ballBody().velocity.z, 8);
  EXPECT_EQ(w.ball->transform().position(), w.position());
  w.RunFor(3);
  EXPECT_NEAR(w.joint()->currentLength(), length, 0.01f);
  EXPECT_LE(Vector3::Distance(anchor, w.ball->transform().position()), length + 0.05f);
  EXPECT_EQ(w.position(), w.ball->transform().position()) << "the hero rides the ball";
}

}  // namespace
}  // namespace skyswing
