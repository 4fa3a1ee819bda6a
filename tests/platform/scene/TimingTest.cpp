// Delayed and repeating calls and timed routines, on scaled time.
#include <gtest/gtest.h>

#include <chrono>

#include "EngineFixture.h"
#include "TestComponents.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

using test::Recorder;

// Records how far its routines have come. Each step is noted right after a wait ends, so the
// length of the list tells how many waits are over.
struct Sequencer : Component {
  std::vector<std::string> steps;
  Routine Run(float first, float second) {
    steps.push_back("start");
    co_await Wait(first);
    steps.push_back("after first");
    co_await Wait(second);
    steps.push_back("after second");
  }
  Routine Outer() {
    steps.push_back("outer");
    // The inner routine has to finish, its own wait included, before the next step is recorded.
    co_await Inner();
    steps.push_back("outer again");
  }
  Routine Inner() {
    steps.push_back("inner");
    co_await Wait(0.1f);
    steps.push_back("inner done");
  }
  Routine ForLoad(std::shared_ptr<SceneLoadOperation> op) {
    co_await WaitForLoad(op);
    steps.push_back("loaded");
  }
  static void Describe(ComponentType<Sequencer>&) {}
};

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterTestComponents();
    ComponentRegistry::Global().Register<Sequencer>("Sequencer");
    // The time scale is static, so it is set before each test and put back afterwards; a test that
    // fails while time is stopped would otherwise stall the ones after it.
    Time::SetTimeScale(1);
  }
  void TearDown() override { Time::SetTimeScale(1); }
  test::EngineFixture world;
};

TEST_F(TimingTest, DelayedCallRunsOnceAfterItsDelay) {
  auto* r = world.Create("A")->AddComponent<Recorder>();
  r->Invoke("Ping", 0.5f);
  // Stops just short of the 0.5 second delay. The next run brings the total to 0.53, just past it,
  // and the further second shows that the call does not repeat.
  world.RunFor(0.48f);
  EXPECT_EQ(r->pings, 0);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  world.RunFor(0.05f);
  EXPECT_EQ(r->pings, 1);
  world.RunFor(1.0f);
  EXPECT_EQ(r->pings, 1);
  EXPECT_FALSE(r->IsInvoking("Ping"));
}

TEST_F(TimingTest, RepeatingCallWithFirstDelayZeroRunsAtOnce) {
  auto* r = world.Create("A")->AddComponent<Recorder>();
  r->InvokeRepeating("Ping", 0, 1.0f);
  EXPECT_EQ(r->pings, 1);
  // One call was made at once, and those due at 1, 2 and 3 seconds follow, which gives four. The
  // extra hundredth keeps the last one from hanging on rounding.
  world.RunFor(3.01f);
  EXPECT_EQ(r->pings, 4);
  r->CancelInvoke();
  world.RunFor(3.0f);
  EXPECT_EQ(r->pings, 4);
}

TEST_F(TimingTest, NothingAdvancesAtTimeScaleZero) {
  auto* r = world.Create("A")->AddComponent<Recorder>();
  auto* s = r->gameObject().AddComponent<Sequencer>();
  r->Invoke("Ping", 0.1f);
  r->InvokeRepeating("Ping", 0.2f, 0.2f);
  // The first step is recorded inside StartRoutine, before time stops, which is why "start" is
  // present after five seconds without progress.
  s->StartRoutine(s->Run(0.1f, 0.1f));
  Time::SetTimeScale(0);
  world.RunFor(5.0f);
  EXPECT_EQ(r->pings, 0);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"start"}));
  Time::SetTimeScale(1);
  world.RunFor(0.25f);
  // After 0.25 seconds of running time the single call at 0.1 and the first repeat at 0.2 have
  // run; the next repeat is due at 0.4. The two waits of 0.1 have ended as well.
  EXPECT_EQ(r->pings, 2);
  EXPECT_EQ(s->steps.back(), "after second");
}

TEST_F(TimingTest, RoutineRunsAtOnceThenResumesAfterEachWait) {
  auto* s = world.Create("A")->AddComponent<Sequencer>();
  s->StartRoutine(s->Run(0.5f, 0.5f));
  EXPECT_EQ(s->steps, (std::vector<std::string>{"start"}));
  world.RunFor(0.45f);
  EXPECT_EQ(s->steps.size(), 1u);
  world.RunFor(0.1f);
  EXPECT_EQ(s->steps.size(), 2u);
}

TEST_F(TimingTest, WaitOfZeroResumesAtTheNextFrame) {
  auto* s = world.Create("A")->AddComponent<Sequencer>();
  // Two waits of zero take a frame each. They neither resume within the same call nor collapse
  // into a single frame.
  s->StartRoutine(s->Run(0, 0));
  EXPECT_EQ(s->steps.size(), 1u);
  world.Frames(1);
  EXPECT_EQ(s->steps.size(), 2u);
  world.Frames(1);
  EXPECT_EQ(s->steps.size(), 3u);
}

TEST_F(TimingTest, RoutineStopsWhenItsObjectIsDeactivated) {
  auto* s = world.Create("A")->AddComponent<Sequencer>();
  s->StartRoutine(s->Run(0.1f, 0.1f));
  s->gameObject().SetActive(false);
  world.RunFor(1.0f);
  // Activating the object again must not revive the routine: the steps stay at "start" although
  // its waits would long be over.
  s->gameObject().SetActive(true);
  world.RunFor(1.0f);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"start"}));
}

TEST_F(TimingTest, RoutineCanAwaitAnotherToItsEnd) {
  auto* s = world.Create("A")->AddComponent<Sequencer>();
  s->StartRoutine(s->Outer());
  // Awaiting the inner routine starts it at once, so both first steps are recorded before
  // StartRoutine returns.
  EXPECT_EQ(s->steps, (std::vector<std::string>{"outer", "inner"}));
  world.RunFor(0.2f);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"outer", "inner", "inner done", "outer again"}));
}

TEST_F(TimingTest, UnknownOperationIsALoggedErrorNotACrash) {
  LogCapture log;
  auto* r = world.Create("A")->AddComponent<Recorder>();
  r->Invoke("NoSuchThing", 0);
  world.Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no operation 'NoSuchThing'"));
  EXPECT_FALSE(r->gameObject().SendMessage("AlsoMissing", {}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AlsoMissing"));
}

TEST_F(TimingTest, OperationsTakeTheirArgument) {
  auto* r = world.Create("A")->AddComponent<Recorder>();
  EXPECT_TRUE(r->CallOperation("PingWith", OperationArg::Int(5)));
  EXPECT_EQ(r->pings, 5);
}

// The frame's timings put a stage's work where it ran.
TEST(FrameTimingsTest, EachStageIsChargedWithItsOwnWork) {
  struct Busy : Component {
    double stepSeconds = 0, frameSeconds = 0;
    // Spins on a steady clock instead of sleeping, so at least the requested time passes inside
    // the callback, however the machine is loaded.
    static void Spin(double seconds) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < until) {
      }
    }
    void OnStep() override { Spin(stepSeconds); }
    void OnFrame() override { Spin(frameSeconds); }
    static void Describe(ComponentType<Busy>&) {}
  };
  constexpr double kWork = 0.004;  // seconds
  test::EngineFixture world;
  auto* busy = world.Create("Busy")->AddComponent<Busy>();
  // A frame with no work set comes first, so that the costs of starting up do not fall into the
  // frame being measured.
  world.Frames(1);
  busy->frameSeconds = kWork;
  world.Frames(1, 0.01f);  // no physics step this frame
  const FrameTimings& t = world.engine().lastFrameTimings();
  EXPECT_GE(t.logic, kWork);
  // Had the 4 milliseconds been charged to another stage, this sum alone would reach kWork. The
  // bound leaves the other stages the rest of the frame's small costs.
  EXPECT_LT(t.physics + t.animation + t.render + t.audio + t.end, kWork);
  EXPECT_GE(t.total(), t.logic);
}

}  // namespace
}  // namespace sky
