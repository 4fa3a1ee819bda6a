// The Playground's arena played through the real start-up: the hero walks toward the gang
// and stands; the gang sees it over the barrier, comes round an end of it, surrounds
// it and strikes until it falls.
#include <gtest/gtest.h>

#include <fstream>

#include "HeadlessGame.h"
#include "TempDir.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Content.h"
#include "platform/scene/FieldCodec.h"

namespace {

constexpr float kBarrierZ = -20;  // m, the barrier's middle line, across the way from the yard
constexpr int kHeroHealth = 200;

TEST(ArenaTest, TheGangComesRoundTheBarrierStrikesTheHeroDownBlowByBlow) {
  sky::test::TempDir tmp;
  sky::RunnerOptions o;
  o.scene = "Playground";
  o.frames = 1250;
  o.inputTimeline = "timelines/walk_to_the_gang.json";
  o.dumpFile = (tmp / "dump.json").string();
  o.dumpEveryFrame = true;
  o.watches = {"Hero/Health.currentHealth", "Hero/Health.isDead", "Arena/Gang/Thug 1/Transform.position",
               "Arena/Gang/Thug 2/Transform.position"};
  o.dataDir = (tmp / "data").string();
  const skyswing::test::HeadlessRun run = skyswing::test::RunHeadless(o);
  ASSERT_EQ(run.exitCode, 0);
  const sky::Json& dump = run.dump;

  int health = kHeroHealth;
  int blows = 0;
  bool roundTheBarrier = false;
  for (const auto& frame : dump["everyFrame"]) {
    const auto& v = frame["values"];
    const int now = v["Hero/Health.currentHealth"].get<int>();
    if (now != health) {
      EXPECT_EQ(health - now, 20) << "one blow at a time";
      ++blows;
      health = now;
    }
    for (const char* thug : {"Arena/Gang/Thug 1/Transform.position", "Arena/Gang/Thug 2/Transform.position"})
      roundTheBarrier |= v[thug][2].get<float>() > kBarrierZ + 1;
  }
  EXPECT_TRUE(roundTheBarrier) << "the gang reached the hero's side of the barrier";
  EXPECT_EQ(blows, kHeroHealth / 20);
  EXPECT_TRUE(dump["values"]["Hero/Health.isDead"].get<bool>());
}

}  // namespace
