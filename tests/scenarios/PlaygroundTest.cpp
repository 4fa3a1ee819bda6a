// The grey-box yard played as the game binary plays it: the real start-up, a window on the
// offscreen driver, the input layer fed by a scripted timeline from content/.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "HeadlessGame.h"
#include "missions/GameManager.h"
#include "TempDir.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Content.h"
#include "platform/scene/FieldCodec.h"

namespace {

class PlaygroundTest : public ::testing::Test {
 protected:
  // Runs the Playground headless like `skyswing --headless` and returns the dump.
  sky::Json Run(const std::string& timeline, int frames) {
    sky::RunnerOptions o;
    o.scene = "Playground";
    o.frames = frames;
    o.inputTimeline = timeline;
    o.dumpFile = (tmp / "dump.json").string();
    o.dumpEveryFrame = true;
    o.watches = {"Hero/Transform.position", "Hero/StateManager.onGround"};
    o.dataDir = (tmp / "data").string();
    return skyswing::test::RunHeadless(o).dump;
  }
  static sky::Vector3 PositionAt(const sky::Json& dump, int frame) {
    const auto& p = dump["everyFrame"][frame]["values"]["Hero/Transform.position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  sky::test::TempDir tmp;
};

TEST_F(PlaygroundTest, WalkingForwardTwoSecondsThenJumpingLiftsTheHeroOff) {
  // Forward for 120 frames (2 s at 60 a second), then the jump button.
  const sky::Json dump = Run("timelines/walk_then_jump.json", 180);
  const sky::Vector3 start = PositionAt(dump, 0);
  const sky::Vector3 beforeJump = PositionAt(dump, 119);
  const float forward = beforeJump.z - start.z;
  EXPECT_GE(forward, 6.0f);
  EXPECT_LE(forward, 7.5f);
  EXPECT_NEAR(beforeJump.x, start.x, 0.05f);
  EXPECT_NEAR(beforeJump.y, 0.0f, 0.1f) << "walking keeps the hero on the flat ground";
  EXPECT_TRUE(dump["everyFrame"][119]["values"]["Hero/StateManager.onGround"].get<bool>());
  float highest = beforeJump.y;
  for (int f = 120; f < 180; ++f) highest = std::max(highest, PositionAt(dump, f).y);
  EXPECT_GT(highest, 1.0f) << "the jump lifts the hero off the ground";
}

TEST_F(PlaygroundTest, StandingStillTheHeroStaysPut) {
  const sky::Json dump = Run("timelines/stand_still.json", 90);
  const sky::Vector3 start = PositionAt(dump, 0), end = PositionAt(dump, 89);
  EXPECT_LT(sky::Vector3::Distance(start, end), 0.1f);
}

TEST_F(PlaygroundTest, AHeroThatJumpsOffTheYardIsPutBackWhereItTookOff) {
  // A jump at the yard's east edge (x = 40), 20 m/s forward: far more than the yard holds.
  constexpr int kFrames = 840;
  const sky::Json dump = Run("timelines/run_off_the_yard.json", kFrames);
  float lowest = 0;
  for (int f = 0; f < kFrames; ++f) lowest = std::min(lowest, PositionAt(dump, f).y);
  EXPECT_LT(lowest, -15) << "the hero did not leave the yard";
  const sky::Vector3 end = PositionAt(dump, kFrames - 1);
  EXPECT_NEAR(end.y, 0, 0.1f);
  EXPECT_LT(end.x, 39.5f) << "put back on the ground before the edge, not at a point of the jump";
  EXPECT_GT(end.x, 34);
  EXPECT_TRUE(dump["everyFrame"][kFrames - 1]["values"]["Hero/StateManager.onGround"].get<bool>());
}

}  // namespace

namespace {

TEST(StartupOptions, LevelIsHandedToTheGameAsIfLaunchedFromTheMenus) {
  sky::RunnerOptions o;
  o.level = 7;
  skyswing::ApplyPlatformOptions(o);
  EXPECT_EQ(skyswing::GameManager::Instance().CurrentLevel, 7);
  EXPECT_EQ(skyswing::GameManager::Instance().SessionStatus, 1);
}

}  // namespace
