// The development log capture, seeded random numbers and time scaling.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Hash.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace sky {
namespace {

TEST(Log, CaptureSeesLinesWithTheirLevel) {
  LogCapture capture;
  Log::Info("Update Score Fail");
  Log::Error("There is No Camera Taged as {}", "Main Camera");
  EXPECT_TRUE(capture.Contains("Update Score Fail"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "There is No Camera Taged as Main Camera"));
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "Update Score Fail"));
  {
    // The captures overlap: the nested warning must reach both, while the inner one holds just the
    // line logged during its own life.
    LogCapture inner;
    Log::Warning("nested");
    EXPECT_EQ(inner.Lines().size(), 1u);
  }
  EXPECT_TRUE(capture.Contains("nested"));
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  Random::InitState(42);
  std::vector<float> first;
  for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0.0f, 1.0f));
  Random::InitState(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0.0f, 1.0f), first[i]);

  std::set<int> seen;
  // The integer range leaves out its upper bound, the float range may reach it. With 2000 draws
  // over three values, a value missing from the set means a wrong range, not bad luck.
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    seen.insert(v);
    const float f = Random::Range(-2.0f, 2.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  // An empty range gives its lower bound instead of failing.
  EXPECT_EQ(Random::Range(7, 7), 7);
}

TEST(Time, ScaleAppliesToFrameTimeButNotUnscaled) {
  Time::Reset();
  Time::SetTimeScale(0.5f);
  Time::BeginFrame(0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  // A negative scale is held at zero, so the next frame has no scaled time, while unscaled time
  // still adds up: 0.1 + 0.1 = 0.2.
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::timeScale(), 0);
  Time::BeginFrame(0.1f);
  EXPECT_EQ(Time::deltaTime(), 0);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.2f);
  // Inside a physics step deltaTime reads the fixed step, even with the scale at zero.
  Time::BeginPhysicsStep();
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kFixedStep);
  Time::EndPhysicsStep();
  // The clock is static, so a scale left at zero would carry over into later tests.
  Time::Reset();
}

TEST(Hash, StableAndCaseSensitive) {
  // FNV-1a values are fixed: they must not change between builds or platforms.
  EXPECT_EQ(StableHash("a"), static_cast<int32_t>(0xe40c292cu));
  EXPECT_EQ(StableHash("Horizontal"), StableHash(std::string("Horizontal")));
  EXPECT_NE(StableHash("horizontal"), StableHash("Horizontal"));
}

}  // namespace
}  // namespace sky
