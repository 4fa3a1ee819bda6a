/*
 * Hangs a ball from a fixed point with a Joint and checks that it stays held while the world is
 * stepped. Pendulum builds the scene: the joint sits on a hook object and is connected to the
 * ball's body. Each test steps the fixture, then reads the ball's transform or the joint's current
 * length, as the ball swings, is pulled sideways, or loses its anchor, hook or body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Joint.h"

namespace sky::test {
namespace {

constexpr float kLength = 2;  // m
const Vector3 kAnchor{0, 10, 0};

struct Pendulum {
  PhysicsFixture f;
  SceneObject* ball;
  Joint* joint;
  explicit Pendulum(float startDeg) {
    const float a = startDeg * Mathf::Deg2Rad;
    // 0 degrees is straight below the anchor, and any angle starts exactly kLength away, so the
    // line begins taut.
    ball = f.Ball("Ball", kAnchor + Vector3{kLength * std::sin(a), -kLength * std::cos(a), 0}, 0.1f);
    SceneObject* hook = f.world.Create("Hook");
    hook->transform().SetPosition(kAnchor);
    joint = hook->AddComponent<Joint>();
    joint->connectedBody = &PhysicsFixture::Body(ball);
    joint->connectedAnchor = kAnchor;
  }
  float Length() const { return Vector3::Distance(ball->transform().position(), kAnchor); }
};

TEST(JointTest, SmallSwingsKeepTheLengthAndThePendulumPeriod) {
  Pendulum p(5);
  float worstLength = 0;
  std::vector<float> upCrossings;  // s, times where x goes from negative to positive
  float previousX = p.ball->transform().position().x;
  constexpr int kSteps = 500;  // 10 s
  for (int i = 1; i <= kSteps; ++i) {
    p.f.Step();
    worstLength = std::max(worstLength, std::fabs(p.Length() - kLength));
    const float x = p.ball->transform().position().x;
    // Interpolates the crossing inside the step: from -0.01 to 0.03 at i = 100 gives 99.25 steps,
    // not 100.
    if (previousX < 0 && x >= 0) upCrossings.push_back((i - 1 + previousX / (previousX - x)) * Time::kFixedStep);
    previousX = x;
  }
  EXPECT_LT(worstLength, 0.01f * kLength);
  EXPECT_FLOAT_EQ(p.joint->currentLength(), kLength);
  // Released at positive x, the ball first crosses upwards after 3/4 of its 2.84 s period: about
  // 2.1, 5.0 and 7.8 s.
  ASSERT_GE(upCrossings.size(), 3u);
  const float period = (upCrossings.back() - upCrossings.front()) / static_cast<float>(upCrossings.size() - 1);
  const float expected = 2 * Mathf::PI * std::sqrt(kLength / 9.81f);
  EXPECT_NEAR(period, expected, 0.02f * expected);
}

TEST(JointTest, PulledBallStaysOnItsLine) {
  Pendulum p(30);
  auto* pull = p.ball->AddComponent<ConstantForce>();
  pull->force = {0, 0, 20};  // N, sideways
  for (int i = 0; i < 150; ++i) {
    p.f.Step();
    ASSERT_NEAR(p.Length(), kLength, 0.02f * kLength) << "step " << i;
  }
  EXPECT_GT(p.ball->transform().position().z, 0.5f) << "swung out along the pull";
}

TEST(JointTest, ChangingOrRemovingTheHoldTakesEffectNextStep) {
  Pendulum p(0);
  p.f.Step(5);
  // A new anchor 1 m higher: the length is measured again from there.
  p.joint->connectedAnchor = kAnchor + Vector3{0, 1, 0};
  p.f.Step();
  EXPECT_NEAR(p.joint->currentLength(), kLength + 1, 0.01f);
  p.f.scene().Destroy(&p.joint->gameObject());
  p.f.Step(25);
  // From y = 8 it drops to about 6.8, under the limit of 7.
  EXPECT_LT(p.ball->transform().position().y, kAnchor.y - kLength - 1) << "released, it falls freely (1.2 m in 0.5 s)";
}

TEST(JointTest, JointWithoutALiveBodyHoldsNothing) {
  Pendulum p(0);
  p.f.Step(2);
  p.f.scene().Destroy(p.ball);
  p.f.Step(3);
  EXPECT_EQ(p.joint->currentLength(), 0);
  EXPECT_FALSE(p.joint->connectedBody);
}

}  // namespace
}  // namespace sky::test
