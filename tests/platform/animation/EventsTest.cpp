// Animation events: the named operation on every component of the animator's object,
// once per loop, also when a frame jumps past the event's time; arguments delivered.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

using Lines = std::vector<std::string>;

class EventsTest : public ::testing::Test {
 protected:
  int Hits() const { return static_cast<int>(std::count(test::Journal().begin(), test::Journal().end(), "sink:Hit")); }
  test::AnimationWorld w;
  Animator* a = w.Character("events.json");
  test::EventSink* sink = a->gameObject().AddComponent<test::EventSink>();
};

TEST_F(EventsTest, EventAtHalfFiresOncePerLoopWhateverTheFrameLength) {
  struct Case {
    float frame;    // seconds per frame
    float seconds;  // run for
    int hits;
  };
  const Case cases[] = {
      {1.0f / 60, 0.45f, 0},  // not reached
      {1.0f / 60, 0.55f, 1},
      {1.0f / 60, 3.2f, 3},   // three loops, three crossings
      {0.7f, 0.7f, 1},        // one frame from 0 to 0.7 jumps past 0.5
      {0.7f, 2.8f, 3},        // 0.7, 1.4, 2.1, 2.8: crossings at 0.5, 1.5 and 2.5
      {2.2f, 2.2f, 2},        // one frame over two loops: once for each
  };
  for (const Case& c : cases) {
    a->Play("Loop");
    test::Journal().clear();
    w.world.RunFor(c.seconds, c.frame);
    EXPECT_EQ(Hits(), c.hits) << c.frame << " s frames for " << c.seconds << " s";
  }
}

TEST_F(EventsTest, ClipThatDoesNotLoopFiresOnce) {
  a->Play("Once");
  w.world.RunFor(3.0f);
  EXPECT_EQ(Hits(), 1);
}

TEST_F(EventsTest, EveryComponentWithTheOperationHearsItWithItsArgument) {
  auto* second = a->gameObject().AddComponent<test::EventSink>();
  second->label = "second";
  a->Play("Args");
  w.world.RunFor(0.9f);
  EXPECT_EQ(test::Journal(), (Lines{"sink:int 7", "second:int 7", "sink:float 2.500000", "second:float 2.500000",
                                    "sink:string left", "second:string left", "sink:Hit", "second:Hit"}));
}

TEST_F(EventsTest, EventWithoutReceiverIsQuiet) {
  w.world.scene().Destroy(sink);
  w.world.Frames(1);
  LogCapture log;
  a->Play("Loop");
  w.world.RunFor(0.6f);
  EXPECT_TRUE(test::Journal().empty());
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace sky
