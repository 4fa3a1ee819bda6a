// Root motion: the object moves by the clip's root displacement, in its own facing,
// only while applyRootMotion is set; the displacement is reported either way, and a
// handler can take it instead.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"

namespace sky {
namespace {

constexpr float kTolerance = 1e-3f;  // metres

class RootMotionTest : public ::testing::Test {
 protected:
  test::AnimationWorld w;
  Animator* a = w.Character("rootmotion.json");
  Transform& t = a->transform();
};

TEST_F(RootMotionTest, MovesByTheClipDisplacementOnlyWhenEnabled) {
  struct Case {
    bool apply;
    float yaw;  // the character's facing, degrees
    int frames;  // of 1/60 s
    Vector3 expected;
  };
  const Case cases[] = {
      {true, 0, 30, {0, 0, 0.5f}},
      {true, 0, 150, {0, 0, 2.5f}},  // across loops the displacement adds up
      {true, 90, 60, {1, 0, 0}},     // along the character's own forward
      {false, 0, 90, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    t.SetPositionAndRotation(Vector3::Zero(), Quaternion::Euler(0, c.yaw, 0));
    a->applyRootMotion = c.apply;
    a->Play("Walk");
    w.world.Frames(c.frames);
    EXPECT_NEAR(Vector3::Distance(t.position(), c.expected), 0, kTolerance)
        << (c.apply ? "on" : "off") << " yaw " << c.yaw << ": " << ToString(t.position());
    EXPECT_NEAR(a->deltaPosition().Magnitude(), 1.0f / 60, kTolerance);  // reported either way
  }
}

TEST_F(RootMotionTest, RootRotationTurnsTheObject) {
  a->applyRootMotion = true;
  a->Play("Turn");
  w.world.RunFor(0.5f);
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, 45, 0)), 0, 0.1f);
  w.world.RunFor(1.0f);
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, 135, 0)), 0, 0.1f);
}

TEST_F(RootMotionTest, HandlerTakesTheDisplacementInsteadOfTheObject) {
  Vector3 taken;
  a->applyRootMotion = true;
  a->SetRootMotionHandler([&](Animator& self) { taken += self.deltaPosition(); });
  a->Play("Walk");
  w.world.RunFor(1.0f);
  EXPECT_NEAR(Vector3::Distance(taken, {0, 0, 1}), 0, kTolerance);
  EXPECT_EQ(t.position(), Vector3::Zero());
}

}  // namespace
}  // namespace sky
