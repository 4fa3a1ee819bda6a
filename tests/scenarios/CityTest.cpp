// The city of "MyGamePlay" played as the game binary plays it: the hero walks the avenue
// from the spawn, walks up a kerb onto the pavement and stops against a facade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "HeadlessGame.h"
#include "TempDir.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/app/Application.h"
#include "platform/core/Content.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/FieldCodec.h"
#include "world/CityPlan.h"
#include "world/IndoorPlan.h"

namespace {

using sky::Vector3;

constexpr int kCitySeed = 7;  // MyGamePlay's CityBuilder seed

class CityTest : public ::testing::Test {
 protected:
  // Runs MyGamePlay headless for `frames` with a timeline (walking forward from frame 0 by
  // default), the hero put at `start`.
  sky::Json Walk(const Vector3& start, int frames, const char* timeline = "timelines/walk_then_jump.json") {
    sky::RunnerOptions o;
    o.scene = "MyGamePlay";
    o.frames = frames;
    o.inputTimeline = timeline;  // walk_then_jump's jump comes after these runs
    o.dumpFile = (tmp / "dump.json").string();
    o.watches = {"Hero/Transform.position", "Hero/StateManager.onGround"};
    o.dumpEveryFrame = true;
    o.dataDir = (tmp / "data").string();
    o.width = 320;  // small frames: the walk is what is checked
    o.height = 240;
    const std::string at = fmt::format("[{}, {}, {}]", start.x, start.y, start.z);
    // The city alone, without its levels: no briefing freezes the walk, no spawn point moves the hero.
    o.assignments = {{"Hero/Transform.position", at},
                     {"CameraRig/Transform.position", fmt::format("[{}, {}, {}]", start.x, start.y + 1.6f, start.z)},
                     {"GameController/LevelManager.Levels", "[]"}};
    return skyswing::test::RunHeadless(o).dump;
  }
  static Vector3 End(const sky::Json& dump) {
    const auto& p = dump["values"]["Hero/Transform.position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  sky::test::TempDir tmp;
};

TEST_F(CityTest, TheHeroWalksTheAvenueFromTheSpawn) {
  const skyswing::CityPlan plan = skyswing::GenerateCity({.seed = kCitySeed});
  const Vector3 spawn = plan.FindSpot("Spawn")->position;
  const sky::Json dump = Walk(spawn, 110);  // under two seconds of walking
  const Vector3 end = End(dump);
  EXPECT_GT(end.z - spawn.z, 5.0f) << sky::ToString(end);
  EXPECT_NEAR(end.x, spawn.x, 0.2f);
  EXPECT_NEAR(end.y, 0, 0.1f) << "on the street";
  EXPECT_TRUE(dump["values"]["Hero/StateManager.onGround"].get<bool>());
}

TEST_F(CityTest, ASecondLineStartsInTheAirOverTheAvenue) {
  // Released at frame 240, the hero would land about 75 m up the avenue near frame 400;
  // the second line (pressed at 312), which starts in mid-air only inside a swing zone,
  // keeps it off the ground until after frame 470.
  const sky::Json dump = Walk({0, 0, 0}, 600, "timelines/city_swing_chain.json");
  float lowest = INFINITY;
  for (int f = 250; f <= 470; ++f) lowest = std::min(lowest, dump["everyFrame"][f]["values"]["Hero/Transform.position"][1].get<float>());
  EXPECT_GT(lowest, 3) << "the hero came down between the lines";
  const Vector3 end = End(dump);
  EXPECT_GT(end.z, 90) << sky::ToString(end);
  EXPECT_NEAR(end.x, 0, 1.0f);
  EXPECT_NEAR(end.y, 0, 0.1f) << "landed on the avenue";
}

TEST_F(CityTest, TheHeroWalksUpTheKerbAndStopsAtTheFacade) {
  const skyswing::CityPlan plan = skyswing::GenerateCity({.seed = kCitySeed});
  const skyswing::CitySettings& s = plan.settings;
  // A built block whose south kerb has no parked car in front of its middle.
  const skyswing::CityBlock* block = nullptr;
  for (const skyswing::CityBlock& b : plan.blocks) {
    if (b.kind != skyswing::BlockKind::Buildings) continue;
    const float mid = (b.x0 + b.x1) * 0.5f;
    bool car = false;
    for (const skyswing::CityProp& p : plan.props)
      car = car || (p.kind == skyswing::PropKind::Car && std::fabs(p.position.x - mid) < 4 && std::fabs(p.position.z - b.z0) < 4);
    if (!car) {
      block = &b;
      break;
    }
  }
  ASSERT_NE(block, nullptr);
  const Vector3 start((block->x0 + block->x1) * 0.5f, 0, block->z0 - 2.5f);
  const Vector3 end = End(Walk(start, 110));
  EXPECT_NEAR(end.y, s.kerbHeight, 0.06f) << "up on the pavement: " << sky::ToString(end);
  EXPECT_GT(end.z, block->z0 + 1) << sky::ToString(end);
  EXPECT_LT(end.z, block->z0 + s.pavementWidth) << "the facade stops the hero: " << sky::ToString(end);
}

// The scene files' own "Spawn" objects (for level records to point at) and their bounds'
// spawn points stand where their builders' "Spawn" spots are, for the seeds the files give.
TEST(GameplayScenes, SpawnObjectsStandAtTheBuildersSpawnSpots) {
  struct Case {
    const char* file;
    const char* builder;
  };
  for (const Case& c : {Case{"/scenes/MyGamePlay.json", "CityBuilder"}, Case{"/scenes/IndoorScene.json", "IndoorBuilder"}}) {
    std::ifstream in(std::string(SKY_TEST_CONTENT_DIR) + c.file);
    const sky::Json scene = sky::Json::parse(in);
    int seed = -1;
    Vector3 spawn(NAN, NAN, NAN), boundsSpawn(NAN, NAN, NAN);
    float lowestGround = NAN;
    for (const sky::Json& o : scene["objects"]) {
      if (o.value("name", "") == "Spawn") spawn = {o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>()};
      for (const sky::Json& comp : o.value("components", sky::Json::array()))
        if (comp["type"] == "WorldBounds") {
          const auto& p = comp["fields"]["spawnPoint"];
          boundsSpawn = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
          lowestGround = comp["fields"]["lowestGround"].get<float>();
        }
      for (const sky::Json& comp : o.value("components", sky::Json::array()))
        if (comp["type"] == c.builder) seed = comp["fields"]["seed"].get<int>();
    }
    ASSERT_GE(seed, 0) << c.file;
    const Vector3 expected = std::string(c.builder) == "CityBuilder"
                                 ? skyswing::GenerateCity({.seed = static_cast<uint32_t>(seed)}).FindSpot("Spawn")->position
                                 : skyswing::GenerateIndoor({.seed = static_cast<uint32_t>(seed)}).FindSpot("Spawn")->position;
    EXPECT_EQ(spawn, expected) << c.file;
    EXPECT_EQ(boundsSpawn, expected) << c.file << ": the bounds put a hero that never stood back at the spawn";
    EXPECT_EQ(lowestGround, 0) << c.file << ": streets and floors are the lowest ground";
    if (std::string(c.builder) == "CityBuilder") {
      EXPECT_EQ(seed, kCitySeed);
    }
  }
}

TEST(StartupOptions, PhoneModeChoosesTheLowQualityRendererUnlessTheCommandLineSaysOtherwise) {
  struct Case {
    bool phone;
    const char* quality;
    sky::QualityLevel expected;
  };
  const Case cases[] = {{false, "", sky::QualityLevel::High},
                        {true, "", sky::QualityLevel::Low},
                        {true, "high", sky::QualityLevel::High},
                        {false, "low", sky::QualityLevel::Low}};
  for (const Case& c : cases) {
    sky::RunnerOptions o;
    o.phone = c.phone;
    o.quality = c.quality;
    skyswing::ApplyPlatformOptions(o);
    EXPECT_EQ(sky::RenderQuality::level(), c.expected) << c.phone << " " << c.quality;
  }
  skyswing::ApplyPlatformOptions(sky::RunnerOptions{});  // back to the desktop
  sky::Application::SetPlatform(sky::RuntimePlatform::Editor);
}

}  // namespace
