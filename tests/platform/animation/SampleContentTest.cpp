// The sample locomotion controller in content/: it loads, blends by speed and moves a
// procedural humanoid at the speed of the clip it plays.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"

namespace sky {
namespace {

TEST(SampleContentTest, LocomotionBlendMovesTheCharacterAtItsClipsSpeed) {
  test::AnimationWorld w;
  struct Case {
    float speed;     // the blend parameter, metres per second
    float expected;  // metres moved in one second
  };
  const Case cases[] = {{0, 0}, {1.4f, 1.4f}, {3.5f, 3.5f}};
  for (const Case& c : cases) {
    SceneObject* o = w.world.Create("Walker");
    HumanoidRigBuilder::Build(*o);
    auto* a = o->AddComponent<Animator>();
    ASSERT_TRUE(a->SetController("animation/humanoid_locomotion.json").ok());
    a->applyRootMotion = true;
    a->SetFloat("speed", c.speed);
    w.world.Frames(60);
    EXPECT_NEAR(o->transform().position().z, c.expected, 0.01f) << c.speed;
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
    w.world.scene().Destroy(o);
  }
}

}  // namespace
}  // namespace sky
