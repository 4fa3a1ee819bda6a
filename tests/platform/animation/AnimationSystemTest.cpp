// The animator stage walks every active animator once a frame; animators that leave during
// the stage (deactivated, destroyed) are skipped from then on, and the stage carries on.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/animation/AnimationSystem.h"

namespace sky {
namespace {

// In its first IK pass after being armed, deactivates one object and destroys another.
struct Saboteur : Component {
  SceneObject* deactivate = nullptr;
  SceneObject* destroy = nullptr;
  bool armed = false;
  void OnIK(int) override {
    if (!armed) return;
    armed = false;
    deactivate->SetActive(false);
    scene().Destroy(destroy);
  }
  static void Describe(ComponentType<Saboteur>&) {}
};

TEST(AnimationSystemTest, AnimatorsLeavingDuringTheStageAreSkippedFromThenOn) {
  test::AnimationWorld w;
  ComponentRegistry::Global().Register<Saboteur>("Saboteur");
  Animator* walkers[3];
  for (Animator*& a : walkers) {
    SceneObject* o = w.world.Create("Walker");
    HumanoidRigBuilder::Build(*o, {}, {false});
    a = o->AddComponent<Animator>();
    ASSERT_TRUE(a->SetController("animation/humanoid_locomotion.json").ok());
    a->SetFloat("speed", 1.4f);
  }
  auto* saboteur = walkers[0]->gameObject().AddComponent<Saboteur>();
  SceneObject& later = walkers[1]->gameObject();
  saboteur->deactivate = &later;
  saboteur->destroy = &walkers[2]->gameObject();
  Handle<Animator> doomed(walkers[2]);
  w.world.Frames(3);
  AnimationSystem& system = w.world.scene().System<AnimationSystem>();
  EXPECT_EQ(system.animatorCount(), 3u);

  const float timeBefore = walkers[1]->GetCurrentAnimatorStateInfo(0).normalizedTime;
  const Quaternion legBefore = walkers[1]->GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation();
  saboteur->armed = true;
  w.world.Frames(1);  // the first animator's IK pass takes the other two out
  EXPECT_EQ(walkers[1]->GetCurrentAnimatorStateInfo(0).normalizedTime, timeBefore);
  EXPECT_EQ(walkers[1]->GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation(), legBefore);
  EXPECT_FALSE(doomed);
  w.world.Frames(2);
  EXPECT_EQ(system.animatorCount(), 1u);

  later.SetActive(true);  // back in the stage
  w.world.Frames(2);
  EXPECT_EQ(system.animatorCount(), 2u);
  EXPECT_GT(walkers[1]->GetCurrentAnimatorStateInfo(0).normalizedTime, timeBefore);
}

}  // namespace
}  // namespace sky
