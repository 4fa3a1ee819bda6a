#include "character/StateManager.h"

#include <gtest/gtest.h>

#include "HeroWorld.h"
#include "platform/physics/Collider.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::HeroWorld;
using CharStates = StateManager::CharStates;

TEST(StateManager, InitBuildsTheModelBodyAndLayerMasks) {
  HeroWorld w;
  w.Stage();
  StateManager& s = w.states();
  EXPECT_TRUE(s.inGame);
  EXPECT_TRUE(s.isPlayer);
  EXPECT_TRUE(s.canJump);
  ASSERT_TRUE(s.activeModel);
  EXPECT_EQ(s.activeModel->parent(), w.hero);
  EXPECT_EQ(s.activeModel->GetComponent<sky::Animator>(), nullptr) << "only the hero's animator drives the model";
  EXPECT_NE(s.anim->GetBoneTransform(sky::HumanBone::LeftFoot), nullptr);
  ASSERT_TRUE(s.rBody);
  EXPECT_FLOAT_EQ(s.rBody->angularDrag, 999);
  EXPECT_TRUE(s.rBody->freezeRotationX && s.rBody->freezeRotationZ && !s.rBody->freezeRotationY);
  EXPECT_TRUE(s.rBody->continuousCollision);
  EXPECT_EQ(s.capCollider.get(), w.hero->GetComponent<sky::CapsuleCollider>());
  EXPECT_EQ(s.obsticalLayer, 1 << sky::Layers::NameToLayer("Obstical"));
  EXPECT_EQ(s.climbLayer, 1 << sky::Layers::NameToLayer("Climber"));
  EXPECT_FALSE(s.webHand);
}

TEST(StateManager, FindsTheObjectNamedWebHand) {
  HeroWorld w;
  w.world.Create("WebHand");
  w.Stage();
  EXPECT_TRUE(w.states().webHand);
}

// The ray starts 1 m above the origin and the snap puts the origin groundOffset above
// the ground, so only droundDistance >= 1 + groundOffset keeps a standing hero grounded
// in every tick; a shorter ray loses the ground after each snap (or never finds it).
TEST(StateManager, StaysSnappedToFlatGroundOnlyWhenTheRayReachesPastTheSnap) {
  // Gravity moves the body for the one step between two snaps (from rest: the snap clears
  // the fall speed), so after a step it sits a few millimetres lower.
  constexpr float kSinkBetweenSnaps = 0.01f;  // m
  struct Case {
    float droundDistance, groundOffset;
    bool staysGrounded;
  } cases[] = {
      {1.3f, 0.0f, true},
      {1.3f, 0.2f, true},
      {1.02f, 0.0f, true},  // just past the snap: the capsule rests on the ground itself
      {0.6f, 0.0f, false},  // the default is too short for a ray that starts 1 m up
      {1.0f, 0.3f, false},
  };
  for (const Case& c : cases) {
    HeroWorld w;
    w.Ground();
    w.Camera();
    w.Steps(1);
    w.Hero({0, 0.1f, 0});
    w.states().droundDistance = c.droundDistance;
    w.states().groundOffset = c.groundOffset;
    w.Steps(10);
    int groundedTicks = 0;
    constexpr int kTicks = 30;
    for (int i = 0; i < kTicks; ++i) {
      w.Steps(1);
      groundedTicks += w.states().onGround;
    }
    SCOPED_TRACE(testing::Message() << "droundDistance " << c.droundDistance << ", groundOffset " << c.groundOffset);
    EXPECT_EQ(groundedTicks == kTicks, c.staysGrounded) << groundedTicks << " grounded ticks";
    if (c.staysGrounded) {
      EXPECT_LE(w.position().y, c.groundOffset + 1e-4f);
      EXPECT_GE(w.position().y, c.groundOffset - kSinkBetweenSnaps);
      EXPECT_EQ(w.states().curState, CharStates::idle);
    }
  }
}

// Four narrow strips at different heights under the four fallback rays, none under the
// main one: the height the hero snaps to tells which ray was used. The rays go along the
// world's axes whichever way the hero faces.
TEST(StateManager, FallbackRaysAreTriedPlusZMinusZPlusXMinusXInThatOrder) {
  struct Strip {
    const char* name;
    Vector3 centre;
    Vector3 size;
    float top;
  };
  const Strip strips[] = {
      {"+Z", {0, -0.55f, 0.2f}, {2, 1, 0.1f}, -0.05f},
      {"-Z", {0, -0.6f, -0.2f}, {2, 1, 0.1f}, -0.10f},
      {"+X", {0.2f, -0.65f, 0}, {0.1f, 1, 0.1f}, -0.15f},
      {"-X", {-0.2f, -0.7f, 0}, {0.1f, 1, 0.1f}, -0.20f},
  };
  for (float heading : {0.0f, 90.0f, 135.0f}) {  // degrees the hero faces from world forward
    for (int first = 0; first < 4; ++first) {
      HeroWorld w;
      w.Camera();
      for (int i = first; i < 4; ++i) w.Box(strips[i].name, strips[i].centre, strips[i].size);
      w.Steps(1);  // colliders join the physics world in the step after they are made
      w.Hero({0, 0, 0}, heading);
      w.Steps(1);
      SCOPED_TRACE(testing::Message() << strips[first].name << ", facing " << heading);
      EXPECT_TRUE(w.states().onGround);
      EXPECT_NEAR(w.position().y, strips[first].top + w.states().groundOffset, 0.01f);
    }
  }
}

TEST(StateManager, TheMainRayWinsOverTheFallbacksAndAllMissingLeavesTheHeroFalling) {
  HeroWorld w;
  w.Camera();
  w.Box("under", {0, -0.5f, 0}, {0.05f, 1, 0.05f});
  w.Box("+Z", {0, -0.55f, 0.2f}, {2, 1, 0.1f});
  w.Steps(1);
  w.Hero({0, 0, 0});
  w.Steps(1);
  EXPECT_NEAR(w.position().y, w.states().groundOffset, 0.01f);

  HeroWorld nothing;
  nothing.Camera();
  nothing.Hero({0, 3, 0});
  nothing.Steps(1);
  EXPECT_FALSE(nothing.states().onGround);
  EXPECT_LT(nothing.position().y, 3);
  EXPECT_EQ(nothing.states().curState, CharStates::onAir);
}

TEST(StateManager, HoldSuspendsEverythingButMomentum) {
  HeroWorld w;
  w.Stage();
  StateManager& s = w.states();
  ASSERT_TRUE(s.onGround);
  s.curState = CharStates::hold;
  s.prevGround = true;
  w.body().useGravity = false;
  w.hero->transform().SetPosition({0, 20, 0});
  w.body().velocity = {0, 3, 0};
  const int jumpType = w.anim().GetInteger(Statics::jumpType);
  w.Steps(10);
  EXPECT_TRUE(s.onGround);
  EXPECT_FLOAT_EQ(s.airTime, 0);
  EXPECT_TRUE(s.prevGround);
  EXPECT_EQ(s.curState, CharStates::hold);
  EXPECT_FALSE(w.anim().GetBool(Statics::onAir));
  EXPECT_EQ(w.anim().GetInteger(Statics::jumpType), jumpType);
  EXPECT_GT(s.momentum, 0);

  s.curState = CharStates::idle;
  w.Steps(1);
  EXPECT_FALSE(s.onGround);
  EXPECT_EQ(s.curState, CharStates::onAir);
  EXPECT_TRUE(w.anim().GetBool(Statics::onAir));
}

TEST(StateManager, AJumpUnderWayFreezesTheGroundFlag) {
  HeroWorld w;
  w.Stage();
  w.states().jumping = true;
  w.body().useGravity = false;
  w.hero->transform().SetPosition({0, 20, 0});
  w.Steps(3);
  EXPECT_TRUE(w.states().onGround);
}

// The hero hovers (no gravity) high above the ground for a number of steps; then it is
// put just above the ground and the next tick is the landing.
struct Landing {
  static constexpr float kHover = 10;  // m, far beyond the ground rays
  HeroWorld w;

  explicit Landing(int airSteps, bool thresholdAtAirTime = false) {
    w.Ground();
    w.Camera();
    w.Sounds();
    w.Steps(1);
    w.Hero({0, kHover, 0});
    w.Steps(1);
    w.states().gravityMultiplier = 0;
    w.body().useGravity = false;
    w.body().velocity = Vector3::Zero();
    w.Steps(airSteps - 1);
    if (thresholdAtAirTime) w.states().airTimeThreshhold = w.states().airTime;
    w.hero->transform().SetPosition({0, 0.2f, 0});
    w.Steps(1);
  }
};

TEST(StateManager, LandingsAreClassifiedByAirTime) {
  struct Case {
    const char* what;
    int airSteps;
    bool thresholdAtAirTime;
    int jumpType;
  } cases[] = {
      {"a short hop keeps the airborne value", 10, false, 1},
      {"exactly the threshold", 20, true, 2},
      {"above the threshold, forward input forced in the air", 60, false, 0},
      {"just short of 2.5 s", 124, false, 0},
      {"2.5 s in the air", 126, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Landing l(c.airSteps, c.thresholdAtAirTime);
    StateManager& s = l.w.states();
    EXPECT_TRUE(s.onGround);
    EXPECT_FLOAT_EQ(s.airTime, 0);
    EXPECT_FLOAT_EQ(l.w.anim().GetFloat(Statics::airTime), 0);
    EXPECT_EQ(l.w.anim().GetInteger(Statics::jumpType), c.jumpType);
    EXPECT_FALSE(l.w.anim().GetBool(Statics::onAir));
    EXPECT_TRUE(SoundManager::Instance()->groundHit->isPlaying());
  }
}

TEST(StateManager, InTheAirAirTimeGrowsByTheStepAndJumpTypeReadsAirborne) {
  Landing l(1);
  StateManager& s = l.w.states();
  l.w.hero->transform().SetPosition({0, Landing::kHover, 0});
  l.w.Steps(10);
  EXPECT_NEAR(s.airTime, 10 * HeroWorld::kStep, 1e-5f);
  EXPECT_FLOAT_EQ(l.w.anim().GetFloat(Statics::airTime), s.airTime);
  EXPECT_EQ(l.w.anim().GetInteger(Statics::jumpType), 1);
  EXPECT_TRUE(l.w.anim().GetBool(Statics::onAir));
  EXPECT_FALSE(s.prevGround);
}

TEST(StateManager, ExtraGravityPullsOnlyInTheAir) {
  auto fallAfter = [](float multiplier) {
    HeroWorld w;
    w.Camera();
    w.Hero({0, 50, 0});
    w.Steps(1);
    w.states().gravityMultiplier = multiplier;
    w.body().velocity = Vector3::Zero();
    w.Steps(10);
    return w.body().velocity.y;
  };
  // Plain force on a 1 kg body: 10 N adds 10 m/s² to gravity.
  EXPECT_NEAR(fallAfter(10) - fallAfter(0), -10 * 10 * HeroWorld::kStep, 0.05f);
}

TEST(StateManager, TheFirstGroundedTickCountsAsALanding) {
  HeroWorld w;
  w.Ground();
  w.Camera();
  SoundManager* sounds = w.Sounds();
  w.Steps(1);  // the sound manager registers on its first frame
  w.Hero({0, 0, 0});
  w.states().swingCount = 3;
  w.Steps(1);
  EXPECT_TRUE(w.states().prevGround);
  EXPECT_EQ(w.states().swingCount, 0);
  EXPECT_TRUE(sounds->groundHit->isPlaying());
}

// Walls 0.3 m thick in front of a hero facing +z, with their near face at `gap` metres
// from the hero's origin. Walking probes reach 0.4 m; running 1.6 m ("Obstical") or
// 0.9 m ("Climber").
TEST(StateManager, ForwardProbesSeeAWallAheadOnTheObstacleLayers) {
  struct Case {
    const char* layer;
    float gap;
    bool run;
    float moveHeading;  // degrees from the facing
    bool blocked;
  } cases[] = {
      {"Obstical", 0.35f, false, 0, true},
      {"Obstical", 1.0f, false, 0, false},
      {"Obstical", 1.0f, true, 0, true},
      {"Climber", 0.35f, false, 0, true},
      {"Climber", 0.8f, true, 0, true},
      {"Climber", 1.0f, true, 0, false},
      {"Default", 0.35f, false, 0, false},
      {"Obstical", 0.35f, false, 45, false},  // moving away along the wall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << " at " << c.gap << " m, run " << c.run << ", heading "
                                    << c.moveHeading);
    HeroWorld w;
    w.Stage();
    w.Box("Wall", {0, 1, c.gap + 0.15f}, {4, 2, 0.3f}, c.layer);
    w.Steps(1);
    StateManager& s = w.states();
    s.run = c.run;
    s.moveDirection = sky::Quaternion::Euler(0, c.moveHeading, 0) * Vector3::Forward();
    // Ticked by hand so that the input handler does not rewrite run and the direction.
    w.input().SetEnabled(false);
    w.Steps(1);
    s.Tick();
    EXPECT_EQ(s.obsticleForward, c.blocked);
    EXPECT_FALSE(s.groundForward);
  }
}

// Reads the foot goals inside the IK pass, after the state manager has set them.
struct IkSpy : sky::Component {
  float weight = -1;
  float rotationWeight = -1;
  sky::Vector3 leftFoot;
  sky::Quaternion leftRotation;
  void OnIK(int) override {
    auto* anim = GetComponent<sky::Animator>();
    weight = anim->GetIKPositionWeight(sky::AvatarIKGoal::LeftFoot);
    rotationWeight = anim->GetIKRotationWeight(sky::AvatarIKGoal::LeftFoot);
    leftFoot = anim->GetIKPosition(sky::AvatarIKGoal::LeftFoot);
    leftRotation = anim->GetIKRotation(sky::AvatarIKGoal::LeftFoot);
  }
  static void Describe(sky::ComponentType<IkSpy>&) {}
};

TEST(StateManager, FootPlacementRunsOnlyStandingStillInLocomotion) {
  HeroWorld w;
  w.Stage();
  auto* spy = w.hero->AddComponent<IkSpy>();
  w.Steps(1);
  EXPECT_FLOAT_EQ(spy->weight, 1);
  EXPECT_FLOAT_EQ(spy->rotationWeight, 1);
  EXPECT_NEAR(spy->leftFoot.y, w.states().footOffset, 0.01f) << "the ground point raised by the foot offset";

  HeroWorld::Axis("Vertical", 1);
  w.Steps(2);
  EXPECT_EQ(w.states().curState, CharStates::moving);
  EXPECT_FLOAT_EQ(spy->weight, 0);
}

TEST(StateManager, FootPlacementStaysOffOutsideLocomotionInTheAirAndWhenNotWanted) {
  struct Case {
    const char* name;
    void (*setUp)(HeroWorld& w);
  };
  const Case cases[] = {
      {"useFootIk clear", [](HeroWorld& w) { w.states().useFootIk = false; }},
      // The input handler copies the animator's flag into the state manager every step.
      {"outside the locomotion states", [](HeroWorld& w) { w.anim().SetBool(Statics::onLocomotion, false); }},
      {"in the air", [](HeroWorld& w) { w.hero->transform().SetPosition({0, 5, 0}); }},
  };
  for (const Case& c : cases) {
    HeroWorld w;
    w.Stage();
    c.setUp(w);
    auto* spy = w.hero->AddComponent<IkSpy>();
    w.Steps(1);
    EXPECT_FLOAT_EQ(spy->weight, 0) << c.name;
    EXPECT_FLOAT_EQ(spy->rotationWeight, 0) << c.name;
  }
}

TEST(StateManager, OnASlopeTheFootTurnsFromTheHerosUpOntoTheGroundNormal) {
  constexpr float kSlope = 20;   // degrees the ground pitches down toward +z
  constexpr float kHeading = 60;  // degrees the hero faces from world forward
  HeroWorld w;
  w.Camera();
  sky::SceneObject* slope = w.Box("Slope", {0, -0.5f, 0}, {10, 1, 10});
  slope->transform().SetRotation(sky::Quaternion::Euler(kSlope, 0, 0));
  w.Steps(1);
  w.Hero({0, 0.5f, 0}, kHeading);
  w.Steps(HeroWorld::kSettleFrames);
  w.body().isKinematic = true;  // standing still on the slope rather than sliding down it
  w.Steps(HeroWorld::kSettleFrames);
  auto* spy = w.hero->AddComponent<IkSpy>();
  w.Steps(1);
  ASSERT_FLOAT_EQ(spy->rotationWeight, 1);
  const Vector3 normal = slope->transform().up();
  const sky::Quaternion expected =
      sky::Quaternion::FromToRotation(w.hero->transform().up(), normal) * w.hero->transform().rotation();
  EXPECT_LT(sky::Quaternion::Angle(spy->leftRotation, expected), 0.5f);
  EXPECT_LT(Vector3::Angle(spy->leftRotation * Vector3::Up(), normal), 0.5f) << "the sole lies on the slope";
}

}  // namespace
}  // namespace skyswing
