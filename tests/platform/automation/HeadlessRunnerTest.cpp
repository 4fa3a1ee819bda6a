// Headless runs: scripted input reaches the game, dumps are written and repeatable.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "TempDir.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Random.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
namespace {

// Walks forward at a random speed each step, faster while "Vertical" is held.
struct Drifter : Component {
  float speed = 1;
  float travelled = 0;
  // Written from outside by the runner's input hook, so the component needs no input system of its
  // own.
  float push = 0;
  void OnStep() override {
    // Distance is speed times step time. With speed 1, push 0.5 and a draw of 0.5, a 1/60 s step
    // adds 2/60, about 0.033. The draw comes from the seeded Random, which ties the dump to the
    // seed.
    travelled += (speed + push + Random::Range(0.0f, 1.0f)) * Time::deltaTime();
    transform().SetPosition({0, 0, travelled});
  }
  static void Describe(ComponentType<Drifter>& t) {
    t.Field("speed", &Drifter::speed).Field("travelled", &Drifter::travelled).Field("push", &Drifter::push);
  }
};

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { ComponentRegistry::Global().Register<Drifter>("Drifter"); }
  // One run in a fresh engine, as the game binary does it.
  int Run(RunnerOptions o, std::vector<TimelineEvent>* seen = nullptr) {
    // A new engine for each run keeps the objects of an earlier run out of the next, which
    // comparing two dumps depends on. The content root is static and outlives the engine, so it is
    // set here and put back below.
    test::EngineFixture world;
    Content::SetRoot(SKY_TEST_DATA_DIR);
    RunnerHooks hooks;
    hooks.applyInput = [&](const TimelineEvent& e) {
      // Recorded before it is applied, and for every kind of event, though only axis events move
      // the walker.
      if (seen) seen->push_back(e);
      if (e.kind == TimelineEvent::Kind::Axis)
        if (auto* d = world.scene().FindComponent<Drifter>()) d->push = e.value;
    };
    HeadlessRunner runner(world.engine(), std::move(o), hooks);
    const int code = runner.Run();
    error = runner.error();
    Content::SetRoot(SKY_TEST_CONTENT_DIR);
    return code;
  }
  RunnerOptions Options(const std::string& dump) {
    RunnerOptions o;
    o.headless = true;
    o.scene = "Drift.json";
    o.frames = 30;
    o.seed = 5;
    o.inputTimeline = "push.json";
    o.dumpFile = dump;
    o.watches = {"Walker/Drifter.travelled", "Walker/Transform.position"};
    return o;
  }
  test::TempDir tmp;
  std::string error;
};

TEST_F(HeadlessRunnerTest, SameArgumentsAndSeedGiveTheSameDumpByteForByte) {
  ASSERT_EQ(Run(Options((tmp / "a.json").string())), 0) << error;
  ASSERT_EQ(Run(Options((tmp / "b.json").string())), 0) << error;
  const std::string a = ReadFile(tmp / "a.json");
  EXPECT_EQ(a, ReadFile(tmp / "b.json"));
  auto dump = Json::parse(a);
  EXPECT_EQ(dump["scene"], "Drift");
  // Two runs in which nothing moved would also match, so the walker must have got somewhere.
  EXPECT_GT(dump["values"]["Walker/Drifter.travelled"].get<float>(), 0.5f);

  RunnerOptions other = Options((tmp / "c.json").string());
  other.seed = 6;
  ASSERT_EQ(Run(other), 0);
  EXPECT_NE(a, ReadFile(tmp / "c.json"));
}

TEST_F(HeadlessRunnerTest, TimelineEventsArriveInTheirFrames) {
  std::vector<TimelineEvent> seen;
  RunnerOptions o = Options((tmp / "a.json").string());
  o.dumpEveryFrame = true;
  ASSERT_EQ(Run(o, &seen), 0) << error;
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].frame, 2);
  EXPECT_EQ(seen[1].frame, 5);
  auto dump = Json::parse(ReadFile(tmp / "a.json"));
  ASSERT_EQ(dump["everyFrame"].size(), 30u);
  // From frame 5 on the walker is pushed: each frame covers more ground than before.
  auto at = [&](int f) { return dump["everyFrame"][f]["values"]["Walker/Drifter.travelled"].get<float>(); };
  // Frames 2 to 3 lie before the push and 9 to 10 after it. The margin, 0.5/60 or about 0.0083,
  // demands a clear gain; the fixed seed makes the random shares repeat, so the outcome doesn't
  // vary between runs.
  EXPECT_GT(at(10) - at(9), at(3) - at(2) + 0.5f * (1.0f / 60.0f));
}

TEST_F(HeadlessRunnerTest, BadSceneOrWatchFailsWithAMessage) {
  RunnerOptions o = Options((tmp / "a.json").string());
  o.watches = {"Walker/Drifter.nope"};
  EXPECT_EQ(Run(o), 1);
  EXPECT_NE(error.find("has no field 'nope'"), std::string::npos) << error;
  o.watches = {"Ghost/Drifter.speed"};
  EXPECT_EQ(Run(o), 1);
  EXPECT_NE(error.find("no object 'Ghost'"), std::string::npos) << error;
  // The Ghost watch is still set, so the missing scene has to be reported ahead of it.
  o.scene = "Missing.json";
  EXPECT_EQ(Run(o), 1);
  EXPECT_NE(error.find("Missing.json"), std::string::npos) << error;
}

TEST_F(HeadlessRunnerTest, SetValuesApplyBeforeTheFirstFrame) {
  RunnerOptions o = Options((tmp / "set.json").string());
  o.inputTimeline.clear();
  o.frames = 3;  // two physics steps at 1/60 s a frame
  // With speed 0 and no timeline only the random share moves the walker, at most 1 per second, so
  // a few steps can't take it from 100 to 101.
  o.assignments = {{"Walker/Drifter.travelled", "100"}, {"Walker/Drifter.speed", "0"}};
  ASSERT_EQ(Run(o), 0) << error;
  const Json dump = Json::parse(ReadFile(tmp / "set.json"));
  // A few steps on from 100 m: far beyond what the walker covers from its scene's 0.
  EXPECT_GT(dump["values"]["Walker/Drifter.travelled"].get<float>(), 100);
  EXPECT_LT(dump["values"]["Walker/Drifter.travelled"].get<float>(), 101);
}

TEST_F(HeadlessRunnerTest, BadSetValuesFailWithAMessage) {
  struct Case {
    ValueAssignment assignment;
    const char* message;
  };
  // Each case breaks one thing: an unknown field, an unknown object, a string for a number, two
  // numbers for a position, and a field that can't be set. Where only the path is expected, the
  // wording of the rest is left open.
  const Case cases[] = {
      {{"Walker/Drifter.nope", "1"}, "has no field 'nope'"},
      {{"Ghost/Drifter.speed", "1"}, "no object 'Ghost'"},
      {{"Walker/Drifter.speed", "\"fast\""}, "Walker/Drifter.speed"},
      {{"Walker/Transform.position", "[1, 2]"}, "Walker/Transform.position"},
      {{"Walker/Transform.active", "true"}, "no settable field 'active'"},
  };
  for (const Case& c : cases) {
    RunnerOptions o = Options((tmp / "bad.json").string());
    o.assignments = {c.assignment};
    EXPECT_EQ(Run(o), 1) << c.assignment.path;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace sky
