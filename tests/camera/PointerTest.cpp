/*
 * Drives a Pointer through whole engine frames and measures the angle left between the arrow's
 * forward and the point kAimBelow under its target. A test builds its own PointerWorld, sets the
 * target directly or through SetTarget, runs frames and then reads that angle or the raw rotation.
 * Covered are the steady aim, the share turned per frame, frozen time, and targets that are
 * absent, replaced, destroyed or vertically in line with the arrow.
 */
#include "camera/Pointer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "camera/CameraComponents.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace skyswing {
namespace {

using sky::Quaternion;
using sky::Vector3;

constexpr float kAimBelow = 10;  // metres: where the arrow aims under its target
// Each frame leaves a share of 1 - 5 * dt of the angle, so what remains shrinks geometrically:
// after 5 s it is no more than e^-25 of the start, far below the 0.01 degrees allowed.
constexpr float kSettle = 5;     // seconds: the dt x 5 turn is done

struct PointerWorld {
  PointerWorld() {
    RegisterCameraComponents();
    arrow = world.Create("Arrow");
    pointer = arrow->AddComponent<Pointer>();
    objective = world.Create("Objective");
  }
  // The time scale is static and outlives this world, so it is put back here even if a test
  // returns early.
  ~PointerWorld() { sky::Time::SetTimeScale(1); }
  Vector3 forward() const { return arrow->transform().forward(); }
  // The degrees between the arrow and the direction to the point below the target.
  float offAim() const {
    Vector3 d = objective->transform().position() - arrow->transform().position();
    d.y -= kAimBelow;
    return Vector3::Angle(forward(), d);
  }

  sky::test::EngineFixture world;
  sky::SceneObject* arrow = nullptr;
  Pointer* pointer = nullptr;
  sky::SceneObject* objective = nullptr;
};

TEST(Pointer, RegistersWhenCreated) {
  PointerWorld w;
  // No frame has run yet: creating the component is enough to set the instance.
  EXPECT_EQ(Pointer::Instance(), w.pointer);
}

TEST(Pointer, WithoutATargetTheArrowKeepsItsRotation) {
  PointerWorld w;
  const Quaternion turned = Quaternion::Euler(0, 40, 0);
  w.arrow->transform().SetRotation(turned);
  w.world.RunFor(1);
  EXPECT_LT(Quaternion::Angle(w.arrow->transform().rotation(), turned), 1e-3f);
}

TEST(Pointer, AimsTenUnitsBelowItsTarget) {
  struct Case {
    const char* name;
    Vector3 target;
    float pitchDown;  // degrees below the horizon
  };
  // For a target at the arrow's own height the pitch is atan(10 / distance): 10 / 100 gives 5.71
  // degrees, 10 / 2 gives 78.69. The third target stands 10 above, which cancels the drop and
  // leaves a level aim.
  const Case cases[] = {
      {"far on level ground: almost level", {0, 0, 100}, 5.71f},
      {"close by: steeply down", {0, 0, 2}, 78.69f},
      {"to the side and above", {30, 10, 0}, 0},
  };
  for (const Case& c : cases) {
    PointerWorld w;
    w.objective->transform().SetPosition(c.target);
    w.pointer->target = w.objective;
    w.world.RunFor(kSettle);
    EXPECT_LT(w.offAim(), 0.01f) << c.name;
    EXPECT_NEAR(std::asin(-w.forward().y) * sky::Mathf::Rad2Deg, c.pitchDown, 0.01f) << c.name;
  }
}

TEST(Pointer, TurnsAFrameTimesFiveShareOfTheWayEachFrame) {
  PointerWorld w;
  w.objective->transform().SetPosition({100, kAimBelow, 0});  // straight to the right, level aim
  w.pointer->target = w.objective;
  const float before = w.offAim();
  ASSERT_NEAR(before, 90, 1e-3f);
  w.world.Frames(1);
  // The factor is the share of the angle left after one frame; a frame of 0.02 s, for example,
  // would leave 90 * (1 - 0.1) = 81 degrees.
  EXPECT_NEAR(w.offAim(), before * (1 - sky::test::EngineFixture::kFrame * 5), 0.01f);
  w.world.Frames(5);
  EXPECT_GT(w.offAim(), 30);  // still turning: no snap
}

TEST(Pointer, StandsStillWhileTheGameIsFrozen) {
  PointerWorld w;
  w.objective->transform().SetPosition({100, 0, 0});
  w.pointer->target = w.objective;
  sky::Time::SetTimeScale(0);
  w.world.RunFor(1);
  EXPECT_LT(Quaternion::Angle(w.arrow->transform().rotation(), Quaternion::Identity()), 1e-3f);
  sky::Time::SetTimeScale(1);
  // One frame at normal speed must turn the arrow, which shows that the target was valid and only
  // the frozen time held it.
  w.world.Frames(1);
  EXPECT_GT(Quaternion::Angle(w.arrow->transform().rotation(), Quaternion::Identity()), 1);
}

TEST(Pointer, ANewTargetTurnsTheArrowOverSeveralFrames) {
  PointerWorld w;
  w.objective->transform().SetPosition({0, 0, 100});
  w.pointer->target = w.objective;
  w.world.RunFor(kSettle);
  sky::SceneObject* next = w.world.Create("NextPoint");
  next->transform().SetPosition({-100, 0, 0});
  ASSERT_TRUE(w.pointer->CallOperation("SetTarget", sky::OperationArg::String("NextPoint")));
  EXPECT_EQ(w.pointer->target.get(), next);
  // offAim measures against objective and not the pointer's target, so it has to be switched too
  // or the checks would use the old direction.
  w.objective = next;
  float previous = w.offAim();
  for (int i = 0; i < 10; ++i) {
    w.world.Frames(1);
    // Strictly less each frame rules out a stall or an overshoot; still more than 1 degree off
    // rules out a snap.
    EXPECT_LT(w.offAim(), previous);
    EXPECT_GT(w.offAim(), 1);
    previous = w.offAim();
  }
  w.world.RunFor(kSettle);
  EXPECT_LT(w.offAim(), 0.01f);
}

TEST(Pointer, ATargetExactlyTenUnitsAboveLeavesTheArrowAsItIs) {
  PointerWorld w;
  const Quaternion turned = Quaternion::Euler(0, 40, 0);
  w.arrow->transform().SetRotation(turned);
  w.objective->transform().SetPosition({0, kAimBelow, 0});  // no look direction at all
  w.pointer->target = w.objective;
  w.world.Frames(10);
  EXPECT_LT(Quaternion::Angle(w.arrow->transform().rotation(), turned), 1e-3f);
}

TEST(Pointer, ATargetStraightBelowTurnsTheArrowDownOverItsHeading) {
  struct Case {
    const char* name;
    float targetY;  // the target right under (or over, by less than ten) the arrow
  };
  // With the drop of 10 the aim lies 13 below for -3 and 6 below for 4. Both directions are
  // vertical and say nothing about heading, so that has to come from the arrow's current rotation.
  const Case cases[] = {{"below", -3}, {"above by less than ten", 4}};
  for (const Case& c : cases) {
    PointerWorld w;
    const Quaternion turned = Quaternion::Euler(0, 40, 0);
    w.arrow->transform().SetRotation(turned);
    const Vector3 heading = w.forward();
    w.objective->transform().SetPosition({0, c.targetY, 0});
    w.pointer->target = w.objective;
    w.world.Frames(1);
    EXPECT_GT(Quaternion::Angle(w.arrow->transform().rotation(), turned), 1) << c.name;
    w.world.RunFor(kSettle);
    EXPECT_LT(w.offAim(), 0.01f) << c.name;
    // Pitched straight over: the top of the arrow faces where its nose did.
    EXPECT_LT(Vector3::Angle(w.arrow->transform().up(), heading), 0.1f) << c.name;
  }
}

TEST(Pointer, ALostTargetStopsTheTurn) {
  PointerWorld w;
  w.objective->transform().SetPosition({100, 0, 0});
  w.pointer->target = w.objective;
  w.world.Frames(3);
  w.world.scene().Destroy(w.objective);
  w.world.Frames(1);  // destroyed at the end of this frame
  // Taken after the frame that destroys the target, because that frame may still turn the arrow.
  const Quaternion now = w.arrow->transform().rotation();
  w.world.Frames(5);
  EXPECT_FALSE(w.pointer->target);
  EXPECT_LT(Quaternion::Angle(w.arrow->transform().rotation(), now), 1e-3f);
}

}  // namespace
}  // namespace skyswing
