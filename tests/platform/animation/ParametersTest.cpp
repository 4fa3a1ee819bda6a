// Parameter identifiers, setting and reading by identifier and by name, the damped
// float, and what happens with parameters the controller does not declare.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

// Exercises an animator's parameters from the identifier up: the hash of a name, then values
// written and read through either form, then refusals, then the damped float. The fixture's
// character runs machine.json, and the expected defaults (blocked true, rate 1, Horizontal 5) and
// the starting state Idle belong to that file, so editing it can break these tests. Most checks
// run no frames, because a set value must be readable at once.
TEST(ParameterIdTest, IdentifiersAreTheDocumentedHashAndStableAcrossRuns) {
  // FNV-1a values fixed here: a change of hash would break saved and authored identifiers.
  struct Case {
    const char* name;
    int32_t id;
  };
  const Case cases[] = {
      {"horizontal", 1429572201},
      {"Horizontal", 1811125385},
      {"TriggerReaction", 944270400},
      {"speed", 2072037248},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Animator::StringToHash(c.name), c.id) << c.name;
    // The std::string and the C string forms must agree, or a parameter would depend on how its
    // name was passed.
    EXPECT_EQ(Animator::StringToHash(std::string(c.name)), Animator::StringToHash(c.name)) << c.name;
  }
  EXPECT_NE(Animator::StringToHash("horizontal"), Animator::StringToHash("Horizontal"));
}

class ParametersTest : public ::testing::Test {
 protected:
  test::AnimationWorld w;
  Animator* a = w.Character("machine.json");
};

TEST_F(ParametersTest, DeclaredDefaultsAndValuesByIdAndByName) {
  EXPECT_TRUE(a->GetBool("blocked"));
  EXPECT_FLOAT_EQ(a->GetFloat("rate"), 1.0f);

  // Written by identifier and read by name, and the other way round for level, to show that both
  // reach the same value.
  a->SetFloat(Animator::StringToHash("speed"), 2.5f);
  a->SetInteger("level", 7);
  a->SetBool(Animator::StringToHash("flag"), true);
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 2.5f);
  EXPECT_EQ(a->GetInteger(Animator::StringToHash("level")), 7);
  EXPECT_TRUE(a->GetBool("flag"));

  a->SetTrigger("fire");
  // A set trigger reads as true through GetBool. No frame runs in between, so no transition can
  // use it up first.
  EXPECT_TRUE(a->GetBool("fire"));
  a->ResetTrigger(Animator::StringToHash("fire"));
  EXPECT_FALSE(a->GetBool("fire"));
}

TEST_F(ParametersTest, NamesDifferingInCaseAreDifferentParameters) {
  a->SetFloat("horizontal", 0.25f);
  EXPECT_FLOAT_EQ(a->GetFloat("horizontal"), 0.25f);
  EXPECT_FLOAT_EQ(a->GetFloat("Horizontal"), 5.0f);  // its own default, untouched
  a->SetFloat(Animator::StringToHash("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(a->GetFloat("horizontal"), 0.25f);
}

TEST_F(ParametersTest, UndeclaredOrWrongKindIsAWarningAndChangesNothing) {
  LogCapture log;
  a->SetFloat("velocity", 3.0f);
  a->SetFloat("velocity", 4.0f);
  // Two refused calls, one line: a call repeated every frame must not flood the log.
  EXPECT_EQ(log.Count("'velocity' is not declared"), 1);  // once per animator and name
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "machine.json"));
  // A refused set must not declare the parameter on the side.
  EXPECT_FALSE(a->HasParameter(Animator::StringToHash("velocity")));

  // An identifier that matches no declared parameter gives no name to print, so only the general
  // wording is expected.
  a->SetInteger(Animator::StringToHash("nothing"), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot set parameter"));

  a->SetFloat("flag", 1.0f);  // a bool
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot set 'flag' as a float: it is a bool"));
  EXPECT_FALSE(a->GetBool("flag"));
  // Checked before and after running frames: the refused values must not have set off a
  // transition.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"), true);
  w.world.Frames(3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(ParametersTest, AnimatorWithoutControllerWarnsAndKeepsRunning) {
  Animator* bare = w.Character("", "Bare");
  LogCapture log;
  bare->SetBool("flag", true);
  bare->Play("Idle");
  // Reading an undeclared parameter gives false even after an attempt to set it.
  EXPECT_FALSE(bare->GetBool("flag"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'flag' is not declared"));
  w.world.Frames(2);
  // With no state to describe, the information is marked invalid, which callers can test before
  // using the rest.
  EXPECT_FALSE(bare->GetCurrentAnimatorStateInfo(0).valid);
}

TEST_F(ParametersTest, DampedFloatApproachesItsTargetWithoutOvershoot) {
  const int32_t id = Animator::StringToHash("speed");
  constexpr float kDamp = 0.1f;   // seconds
  constexpr float kStep = 0.02f;  // seconds
  // Starts from whatever default the controller declares; the checks below need it to be no higher
  // than the target 1.
  float previous = a->GetFloat(id);
  for (int i = 0; i < 100; ++i) {
    a->SetFloat(id, 1.0f, kDamp, kStep);
    const float now = a->GetFloat(id);
    // Never falling and never above 1 together rule out any swing around the target.
    EXPECT_GE(now, previous) << "step " << i;
    EXPECT_LE(now, 1.0f) << "step " << i;
    previous = now;
  }
  // 100 steps of 0.02 s are 2 s, or 20 damping times, enough to settle.
  EXPECT_NEAR(previous, 1.0f, 1e-3f);

  // After 3 damping times from 0, critical damping has covered most of the way.
  a->SetFloat(id, 0.0f);
  float v = 0;
  // 15 steps of 0.02 s make 0.3 s. Only the value after the last step is kept in v.
  for (int i = 0; i < 15; ++i) a->SetFloat(id, 1.0f, kDamp, kStep), v = a->GetFloat(id);
  EXPECT_GT(v, 0.9f);
  // Strictly below the target: the value must still be approaching, not have jumped there.
  EXPECT_LT(v, 1.0f);
}

}  // namespace
}  // namespace sky
