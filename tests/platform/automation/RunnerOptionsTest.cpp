// The command line of the game binary and the input timeline format.
#include <gtest/gtest.h>

#include "platform/automation/InputTimeline.h"
#include "platform/automation/RunnerOptions.h"

namespace sky {
namespace {

using Args = std::vector<std::string>;

TEST(RunnerOptions, ParsesAFullHeadlessCommand) {
  auto o = ParseRunnerOptions({"--headless", "--scene", "Playground", "--level", "3", "--frames", "120", "--frame-time",
                               "0.02", "--seed", "7", "--input", "t.json", "--dump", "out.json", "--watch", "Hero/Transform.position",
                               "--watch", "Hero/Health.health", "--every-frame", "--screenshot", "60:shot.png", "--data-dir", "/tmp/x",
                               "--phone"});
  ASSERT_TRUE(o) << o.error();
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "Playground");
  EXPECT_EQ(o->level, 3);
  EXPECT_EQ(o->frames, 120);
  EXPECT_FLOAT_EQ(o->frameTime, 0.02f);
  EXPECT_EQ(o->seed, 7u);
  // Repeated --watch options add up in the order given. The parentheses keep the macro from
  // splitting the braced list at its comma.
  EXPECT_EQ(o->watches, (Args{"Hero/Transform.position", "Hero/Health.health"}));
  EXPECT_TRUE(o->dumpEveryFrame);
  ASSERT_EQ(o->screenshots.size(), 1u);
  // 60:shot.png is split at the colon into frame and file; 60 passes because it does not exceed
  // the 120 frames.
  EXPECT_EQ(o->screenshots[0].frame, 60);
  EXPECT_EQ(o->screenshots[0].file, "shot.png");
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_TRUE(o->phone);
}

// message is a fragment that the error must contain, so the rest of the wording can change without
// touching the table.
struct BadArgs {
  Args args;
  const char* message;
};

class RunnerOptionsErrors : public ::testing::TestWithParam<BadArgs> {};

TEST_P(RunnerOptionsErrors, SayWhatIsWrong) {
  auto o = ParseRunnerOptions(GetParam().args);
  // This has to stop the test on success, because error() is only meaningful on a failed result.
  ASSERT_FALSE(o);
  EXPECT_NE(o.error().find(GetParam().message), std::string::npos) << o.error();
}

// Several commands have more than one thing wrong, which pins down what gets reported. The
// screenshot x.png comes without --frames too, yet its format is what must be named, and likewise
// --watch without --dump. Frame 9 fails against 5 frames because the run would end before the
// shot.
INSTANTIATE_TEST_SUITE_P(Runner, RunnerOptionsErrors,
                         ::testing::Values(BadArgs{{"--fly"}, "unknown argument '--fly'"},
                                           BadArgs{{"--headless"}, "--headless needs --scene"},
                                           BadArgs{{"--headless", "--scene", "A", "--frames", "-3"}, "--frames"},
                                           BadArgs{{"--headless", "--scene", "A", "--frames", "ten"}, "--frames"},
                                           BadArgs{{"--headless", "--scene", "A"}, "--headless needs --frames N"},
                                           BadArgs{{"--headless", "--scene", "A", "--frames", "0"}, "at least 1"},
                                           BadArgs{{"--headless", "--scene", "A", "--frame-time", "0"}, "--frame-time"},
                                           BadArgs{{"--headless", "--scene", "A", "--frames", "5", "--screenshot", "9:x.png"}, "past --frames"},
                                           BadArgs{{"--headless", "--scene", "A", "--screenshot", "x.png"}, "FRAME:FILE.png"},
                                           BadArgs{{"--headless", "--scene", "A", "--watch", "A/B.c"}, "--watch needs --dump"},
                                           BadArgs{{"--scene", "A", "--frames", "10"}, "need --headless"},
                                           BadArgs{{"--scene"}, "--scene needs"},
                                           BadArgs{{"--level", "0"}, "--level needs a level number"},
                                           BadArgs{{"--quality", "ultra"}, "--quality needs low or high"},
                                           BadArgs{{"--headless", "--scene", "A", "--set", "A/B.c"}, "--set needs"},
                                           BadArgs{{"--headless", "--scene", "A", "--set", "A/B.c=[1,"}, "is not JSON"},
                                           BadArgs{{"--scene", "A", "--set", "A/B.c=1"}, "--set needs --headless"}));

TEST(RunnerOptions, QualityAndSetValuesAreKept) {
  auto o = ParseRunnerOptions({"--headless", "--scene", "A", "--frames", "1", "--quality", "low", "--set", "Hero/Transform.position=[1, 2, 3]",
                               "--set", "Sun/Light.intensity=0.5"});
  ASSERT_TRUE(o) << o.error();
  EXPECT_EQ(o->quality, "low");
  ASSERT_EQ(o->assignments.size(), 2u);
  EXPECT_EQ(o->assignments[0].path, "Hero/Transform.position");
  // The parser insists on valid JSON but keeps the text as written, spaces included. Whether it
  // suits the field shows only when a run applies it.
  EXPECT_EQ(o->assignments[0].json, "[1, 2, 3]");
  EXPECT_EQ(o->assignments[1].json, "0.5");
}

TEST(InputTimeline, SortsByFrameAndReadsEveryKind) {
  // Frames come as 3, 1, 1, 2, 4, 5, so At(1) is right only if events are found by frame and not
  // by position. The two events of frame 1 must keep their file order, because input applied in
  // another order can have another effect.
  auto t = InputTimeline::Parse(R"({"events": [
      {"frame": 3, "release": "Jump"}, {"frame": 1, "press": "Jump"}, {"frame": 1, "axis": "Vertical", "value": 0.5},
      {"frame": 2, "touch": "move", "id": 2, "position": [5, 6]}, {"frame": 4, "back": true}, {"frame": 5, "back": false}]})",
                                "t.json");
  ASSERT_TRUE(t) << t.error();
  auto first = t->At(1);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]->kind, TimelineEvent::Kind::Press);  // file order kept within a frame
  EXPECT_EQ(first[1]->kind, TimelineEvent::Kind::Axis);
  EXPECT_FLOAT_EQ(first[1]->value, 0.5f);
  EXPECT_EQ(t->At(2)[0]->touchId, 2);
  EXPECT_EQ(t->At(2)[0]->position, (Vector2{5, 6}));
  EXPECT_EQ(t->At(4)[0]->kind, TimelineEvent::Kind::Back);
  // A back event carries its state as a number: true becomes 1 and false becomes 0.
  EXPECT_EQ(t->At(4)[0]->value, 1);
  EXPECT_EQ(t->At(5)[0]->value, 0);
  // A frame without events gives an empty list, not an error.
  EXPECT_TRUE(t->At(0).empty());
}

TEST(InputTimeline, BadEventsNameTheirPlace) {
  // Each text is paired with a fragment of its error. In the third both events are bad, the first
  // without a kind and the second with an unknown touch phase, and the first must be the one
  // named. Indexes count from 0.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"events": [{"press": "Jump"}]})", "events[0]"},
      {R"({"events": [{"frame": 1, "axis": "Vertical"}]})", "\"value\""},
      {R"({"events": [{"frame": 1}, {"frame": 2, "touch": "tap", "position": [1, 1]}]})", "events[0]"},
      {R"({"events": [{"frame": 2, "touch": "tap", "position": [1, 1]}]})", "\"tap\""},
      {R"({"events": [{"frame": 2, "touch": "begin"}]})", "position"},
      {R"([1, 2])", "\"events\""},
      {R"({"events": [{"frame": 1, "back": 1}]})", "\"back\""},
      {R"({"events": [)", "not valid JSON"}};
  for (const auto& [text, part] : cases) {
    auto t = InputTimeline::Parse(text, "t.json");
    ASSERT_FALSE(t) << text;
    EXPECT_NE(t.error().find(part), std::string::npos) << t.error();
    // The name given to Parse only labels errors here; the text itself comes from the first
    // argument.
    EXPECT_NE(t.error().find("t.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace sky
