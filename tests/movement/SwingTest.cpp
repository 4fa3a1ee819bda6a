// The web swing through the engine with real physics: starts, anchors, the ride, the
// ground probe and the release.
#include <gtest/gtest.h>

#include <cmath>

#include "SwingWorld.h"
#include "platform/core/Log.h"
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

TEST(Swing, TheLineHoldsTheBallWithinItsLengthOfTheAnchor) {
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


// Attaches a line high in the air, inside a zone, after the cool-down.
void AttachHigh(SwingWorld& w, float heading = 0) {
  w.SwingStage(heading);
  w.CoolDown();
  w.level->swingZone = true;
  w.InTheAir(kHigh);
  SwingWorld::Swing(true);
  w.Steps(1);
  ASSERT_TRUE(w.attached());
}

// The swing float follows the time on the line up to 2.6 and then settles toward 0.76;
// the ball's pull stops at 2.6 s.
TEST(Swing, TheSwingFloatAndThePullOverTime) {
  SwingWorld w;
  AttachHigh(w);
  float highest = 0;
  while (w.m().swingValue < 2.6f - 1e-4f) {
    EXPECT_FLOAT_EQ(w.anim().GetFloat(Statics::swing), w.m().swingValue);
    EXPECT_TRUE(w.pull().enabled()) << "at " << w.m().swingValue << " s";
    highest = std::max(highest, w.anim().GetFloat(Statics::swing));
    w.Steps(1);
  }
  EXPECT_NEAR(highest, 2.6f, SwingWorld::kStep + 1e-4f);
  w.Steps(1);
  EXPECT_GT(w.m().swingValue, 2.6f);
  EXPECT_FALSE(w.pull().enabled()) << "off from 2.6 s";
  const float afterTop = w.anim().GetFloat(Statics::swing);
  EXPECT_LT(afterTop, 2.6f) << "damped down, not set";
  EXPECT_GT(afterTop, 2.0f);
  w.RunFor(0.4f);
  const float midway = w.anim().GetFloat(Statics::swing);
  EXPECT_GT(midway, 0.76f);
  EXPECT_LT(midway, 1.6f) << "most of the way after one smoothing time";
  w.RunFor(2);
  EXPECT_NEAR(w.anim().GetFloat(Statics::swing), 0.76f, 0.01f);
  EXPECT_TRUE(w.attached()) << "the line holds as long as the button does";
}

// Ground within 0.8 m below the origin (the probe starts 0.3 m down and reaches 0.5 m)
// ends the swing in the very frame the line attaches.
TEST(Swing, GroundWithinReachReleasesInTheFirstAttachedFrame) {
  struct Case {
    float height;  // m above the ground when the line attaches
    bool released;
  } cases[] = {{0.7f, true}, {0.9f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " m up");
    SwingWorld w;
    w.SwingStage();
    w.CoolDown();
    w.level->swingZone = true;
    w.InTheAir(c.height + 0.01f);  // one step of falling takes about 1 cm
    ASSERT_FALSE(w.states().onGround);
    SwingWorld::Swing(true);
    w.Steps(1);
    EXPECT_EQ(w.states().swingCount, 1) << "a line was attached";
    EXPECT_EQ(!w.states().swinging, c.released);
    EXPECT_EQ(!w.attached(), c.released);
  }
}

// The release: the ball's velocity plus 6 m/s up, upright with the heading kept, off the
// ball, and the swing's clocks reset.
TEST(Swing, TheReleaseHandsOverTheBallsVelocityAndStandsTheHeroUp) {
  struct Case {
    const char* what;
    sky::Quaternion tilt;  // the ball's rotation at the release
  } cases[] = {
      {"pitched forward", sky::Quaternion::Euler(25, 90, 0)},
      {"rolled", sky::Quaternion::Euler(0, 90, -30)},
      {"level", sky::Quaternion::Euler(0, 90, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwingWorld w;
    AttachHigh(w, 90);
    w.RunFor(0.5f);
    w.ball->transform().SetRotation(c.tilt);
    const sky::Handle<sky::SceneObject> jointObject(&w.joint()->gameObject());
    SwingWorld::Swing(false);
    w.Steps(1);
    EXPECT_FALSE(w.states().swinging);
    EXPECT_FALSE(w.pull().enabled()) << "the empty ball is not pulled on";
    EXPECT_EQ(w.hero->parent(), nullptr);
    EXPECT_FALSE(w.body().isKinematic);
    EXPECT_EQ(w.body().velocity, w.ballBody().velocity + Vector3(0, 6, 0));
    EXPECT_NEAR(Vector3::Dot(w.hero->transform().up(), Vector3::Up()), 1, 1e-5f);
    const Vector3 forward = w.hero->transform().forward();
    EXPECT_NEAR(std::atan2(forward.x, forward.z) * 57.29578f, 90, 0.01f) << "the heading is kept";
    EXPECT_FALSE(w.anim().GetBool(Statics::swinging));
    EXPECT_FLOAT_EQ(w.m().swingValue, 0);
    EXPECT_FLOAT_EQ(w.m().swingTime, 0);
    EXPECT_FLOAT_EQ(w.states().airTime, 0);
    EXPECT_FALSE(w.states().webLine);
    EXPECT_EQ(w.hero->GetComponent<sky::LineRenderer>(), nullptr);
    EXPECT_FALSE(jointObject) << "the joint's object is gone";
  }
}

// Letting go during the leap changes nothing until the line attaches; the next frame
// then releases it.
TEST(Swing, ALetGoDuringTheLeapReleasesTheFrameAfterTheLineAttaches) {
  SwingWorld w;
  w.SwingStage();
  w.CoolDown();
  SwingWorld::Swing(true);
  w.Steps(1);
  w.RunFor(0.3f);
  SwingWorld::Swing(false);
  w.Steps(1);
  EXPECT_TRUE(w.states().swinging) << "no line yet, nothing to release";
  int frames = 0;
  for (; frames < 40 && !w.attached(); ++frames) w.Steps(1);
  ASSERT_TRUE(w.attached());
  EXPECT_TRUE(w.states().swinging);
  const Vector3 ballVelocity = w.ballBody().velocity;
  w.Steps(1);
  EXPECT_FALSE(w.states().swinging);
  EXPECT_FALSE(w.attached());
  EXPECT_EQ(w.states().swingCount, 1);
  EXPECT_GT(w.body().velocity.y, ballVelocity.y + 5) << "the release's boost";
}

// Steering is a velocity change along the ball's right, from the platform's own
// "Horizontal" axis (keyboard and pads), not the on-screen stick.
TEST(Swing, SteeringPushesTheBallSideways) {
  struct Case {
    const char* what;
    float platformAxis;
    float onScreenAxis;
    float sideways;  // m/s along the ball's right after 1 s
  } cases[] = {
      {"right", 1, 0, 1},
      {"left", -1, 0, -1},
      {"none", 0, 0, 0},
      {"the on-screen stick only", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwingWorld w;
    AttachHigh(w, 90);
    const int stick = sky::Input::NewSourceId();
    SwingWorld::Axis("Horizontal", c.platformAxis);
    sky::Input::SetOnScreenAxis("Horizontal", stick, c.onScreenAxis);
    w.RunFor(1);
    const float sideways = Vector3::Dot(w.ballBody().velocity, w.ball->transform().right());
    // The ball's drag takes a little of it.
    EXPECT_NEAR(sideways, c.sideways * 0.9f, 0.1f);
    sky::Input::ReleaseOnScreenSource(stick);
  }
}

TEST(Swing, TheWebLineRunsFromTheAnchorToTheLeftHand) {
  SwingWorld w;
  AttachHigh(w);
  sky::LineRenderer* line = w.states().webLine.get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line, w.hero->GetComponent<sky::LineRenderer>());
  EXPECT_FLOAT_EQ(line->startWidth, 0.05f);
  EXPECT_FLOAT_EQ(line->endWidth, 0.05f);
  EXPECT_EQ(line->material.color, w.states().webMaterial.color);
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(0), w.joint()->connectedAnchor);
  w.RunFor(0.5f);
  const sky::Transform* hand = w.anim().GetBoneTransform(sky::HumanBone::LeftHand);
  ASSERT_NE(hand, nullptr);
  w.Steps(1);
  EXPECT_LT(Vector3::Distance(line->GetPosition(1), hand->position()), 0.5f) << "it follows the hand";
  EXPECT_GT(Vector3::Distance(line->GetPosition(1), w.position()), 0.5f) << "the hand, not the feet";
}

// Without its gear the hero does not swing, and says so once in the log; a joint template
// that holds no joint ends the leap as a plain jump.
TEST(Swing, MissingGearLogsAndLeavesTheHeroFree) {
  {
    SCOPED_TRACE("no swing ball");
    sky::LogCapture log;
    SwingWorld w;
    w.SwingStage();
    w.input().swingBall = nullptr;
    w.CoolDown();
    SwingWorld::Swing(true);
    w.RunFor(1);
    EXPECT_FALSE(w.states().swinging);
    EXPECT_TRUE(w.states().onGround) << "no leap";
    EXPECT_EQ(log.Count("No swing ball or swing joint on the player: no web swinging"), 1);
  }
  {
    SCOPED_TRACE("a joint template without a joint");
    sky::LogCapture log;
    SwingWorld w;
    w.SwingStage();
    w.input().jointPrefab = sky::TemplateRef("movement/SwingBall.json");
    w.CoolDown();
    SwingWorld::Swing(true);
    w.RunFor(0.8f);
    EXPECT_FALSE(w.states().swinging) << "the leap ends as a jump";
    EXPECT_FALSE(w.attached());
    EXPECT_EQ(w.hero->parent(), nullptr);
    EXPECT_EQ(log.Count("movement/SwingBall.json: the swing joint template holds no Joint"), 1);
    SwingWorld::Swing(false);
    w.RunFor(2);
    EXPECT_TRUE(w.states().onGround) << "and the hero lands";
  }
}

}  // namespace
}  // namespace skyswing
