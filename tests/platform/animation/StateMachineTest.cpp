// Transitions on their conditions, triggers consumed once, exit times, cross-fades,
// transitions from any state, playing a state by name, and state speed.
#include <gtest/gtest.h>

#include <functional>

#include "AnimationTestSupport.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

class StateMachineTest : public ::testing::Test {
 protected:
  bool InState(const char* name) { return a->GetCurrentAnimatorStateInfo(0).IsName(name); }
  test::AnimationWorld w;
  Animator* a = w.Character("machine.json");
};

TEST_F(StateMachineTest, EachConditionKindFiresItsTransitionOnlyWhenTrue) {
  struct Case {
    const char* target;
    std::function<void(Animator&)> almost;  // a value that must not fire
    std::function<void(Animator&)> fire;
  };
  const Case cases[] = {
      {"ByBool", [](Animator& a) { a.SetBool("flag", false); }, [](Animator& a) { a.SetBool("flag", true); }},
      {"ByNotBool", [](Animator& a) { a.SetBool("blocked", true); }, [](Animator& a) { a.SetBool("blocked", false); }},
      {"ByInt", [](Animator& a) { a.SetInteger("level", 3); }, [](Animator& a) { a.SetInteger("level", 2); }},
      {"ByNotInt", [](Animator& a) { a.SetInteger("stage", 0); }, [](Animator& a) { a.SetInteger("stage", -4); }},
      {"ByGreater", [](Animator& a) { a.SetFloat("speed", 0.5f); }, [](Animator& a) { a.SetFloat("speed", 0.51f); }},
      {"ByLess", [](Animator& a) { a.SetFloat("height", -1.0f); }, [](Animator& a) { a.SetFloat("height", -1.2f); }},
  };
  for (const Case& c : cases) {
    Animator* fresh = w.Character("machine.json", c.target);
    c.almost(*fresh);
    w.world.Frames(3);
    EXPECT_TRUE(fresh->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << c.target;
    c.fire(*fresh);
    w.world.Frames(1);
    EXPECT_TRUE(fresh->GetCurrentAnimatorStateInfo(0).IsName(c.target)) << c.target;
  }
}

TEST_F(StateMachineTest, TriggerStaysSetUntilATransitionConsumesItOnce) {
  a->Play("Done");
  a->SetTrigger("fire");
  w.world.Frames(5);  // no transition of Done uses it: still waiting
  EXPECT_TRUE(a->GetBool("fire"));

  a->Play("Idle");
  a->SetTrigger("fire");  // set twice before it is consumed: one transition only
  w.world.Frames(1);
  EXPECT_FALSE(a->GetBool("fire"));
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("ByTrigger"));

  w.world.RunFor(0.3f);  // the 0.25 s cross-fade is over
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(InState("ByTrigger"));
  w.world.RunFor(0.5f);  // exit time 0.5 brings it back to Idle; no trigger left to fire again
  EXPECT_TRUE(InState("Idle"));
  w.world.RunFor(1.0f);
  EXPECT_TRUE(InState("Idle"));
}

TEST_F(StateMachineTest, ExitTimeIsHonoured) {
  struct Case {
    const char* state;
    float before;  // seconds still in the state
    float after;   // seconds by which it has left
  };
  const Case cases[] = {
      {"Short", 0.70f, 0.80f},  // exit time 0.75 of a 1 s clip
      {"Long", 1.45f, 1.55f},   // exit time 1.5: the second loop
  };
  for (const Case& c : cases) {
    a->Play(c.state);
    w.world.RunFor(c.before);
    EXPECT_TRUE(InState(c.state)) << c.state;
    w.world.RunFor(c.after - c.before);
    EXPECT_TRUE(InState("Done")) << c.state;
  }
}

TEST_F(StateMachineTest, ExitTimeBelowOneWithAConditionWaitsForTheNextLoop) {
  a->Play("Gated");
  w.world.RunFor(0.7f);
  a->SetBool("flag", true);  // just after the 0.5 mark of the first loop
  w.world.RunFor(0.7f);      // 1.4: not yet at 1.5
  EXPECT_TRUE(InState("Gated"));
  w.world.RunFor(0.15f);
  EXPECT_TRUE(InState("Done"));
}

TEST_F(StateMachineTest, AnyStateTransitionLeavesWhateverPlays) {
  a->Play("ByTrigger");
  a->SetInteger("level", 99);
  w.world.Frames(1);
  EXPECT_TRUE(InState("Done"));
  w.world.Frames(3);  // not re-entered while its condition holds
  EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);
}

TEST_F(StateMachineTest, PlaySwitchesAtOnceAndReportsTheState) {
  a->Play("Long", 0, 0.25f);
  const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Long"));
  EXPECT_TRUE(info.IsName("Base.Long"));
  EXPECT_FALSE(info.IsName("long"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Long"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_TRUE(info.loop);

  LogCapture log;
  a->Play("Nowhere");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no state"));
  EXPECT_TRUE(InState("Long"));
}

TEST_F(StateMachineTest, SpeedParameterAndAnimatorSpeedScaleTime) {
  struct Case {
    float rate;   // the state's multiplier parameter
    float speed;  // the animator's speed
    float expected;
  };
  const Case cases[] = {{1, 1, 0.5f}, {2, 1, 1.0f}, {1, 0.5f, 0.25f}, {0, 1, 0.0f}};
  for (const Case& c : cases) {
    a->SetFloat("rate", c.rate);
    a->speed = c.speed;
    a->Play("Idle");
    w.world.Frames(30);  // 0.5 s
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expected, 1e-3f) << c.rate << " " << c.speed;
  }
}

TEST_F(StateMachineTest, DisabledAnimatorStandsStill) {
  a->SetEnabled(false);
  w.world.Frames(10);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  a->SetEnabled(true);
  w.world.Frames(6);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-3f);
}

}  // namespace
}  // namespace sky
