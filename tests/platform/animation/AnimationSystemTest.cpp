// The animator stage walks every active animator once a frame; animators that leave during
// the stage (deactivated, destroyed) are skipped from then on, and the stage carries on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

// The stage walks a crowd with look-ahead (each animator's data asked for before its turn):
// every character is posed to the bit as animating it alone does, frame after frame,
// through characters culled and shown again, a root moved, a bone moved by hand and a
// character taken out between frames.
TEST(AnimationSystemTest, TheStagePosesEachAnimatorAsAnimatingItAloneDoes) {
  test::AnimationWorld w;
  constexpr int kCount = 6;
  struct Pair {
    Animator* staged;
    Animator* alone;  // disabled, so the stage skips it; animated by hand
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < kCount; ++i) {
    Animator* made[2];
    for (Animator*& a : made) {
      SceneObject* o = w.world.Create("Walker");
      o->transform().SetPosition({static_cast<float>(i), 0, 0});
      HumanoidRigBuilder::Build(*o, {}, {false});
      a = o->AddComponent<Animator>();
      ASSERT_TRUE(a->SetController("animation/humanoid_locomotion.json").ok());
      a->SetFloat("speed", 0.5f * static_cast<float>(i));
      a->Play("Locomotion", 0, 0.1f * static_cast<float>(i));
      a->cullingMode = i % 2 ? AnimatorCullingMode::CullUpdateTransforms : AnimatorCullingMode::AlwaysAnimate;
    }
    made[1]->SetEnabled(false);
    pairs.push_back({made[0], made[1]});
  }
  struct Step {
    const char* what;
    void (*change)(Animator&, int index);
  };
  const Step steps[] = {
      {"first frame", [](Animator&, int) {}},
      {"odd ones culled", [](Animator& a, int i) { a.SetVisible(i % 3 != 1); }},
      {"shown again, roots moved",
       [](Animator& a, int i) {
         a.SetVisible(true);
         a.transform().SetPositionAndRotation({static_cast<float>(i), 0, 1}, Quaternion::Euler(0, 20.0f * i, 0));
       }},
      {"a bone moved by hand",
       [](Animator& a, int i) {
         if (i == 2) a.GetBoneTransform(HumanBone::Spine)->SetLocalRotation(Quaternion::Euler(10, 0, 0));
       }},
      {"all culled", [](Animator& a, int) { a.SetVisible(false); }},
      {"all shown", [](Animator& a, int) { a.SetVisible(true); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (size_t i = 0; i < pairs.size(); ++i) {
      step.change(*pairs[i].staged, static_cast<int>(i));
      step.change(*pairs[i].alone, static_cast<int>(i));
    }
    w.world.Frames(1);
    for (const Pair& p : pairs) p.alone->Animate(test::EngineFixture::kFrame);
    for (size_t i = 0; i < pairs.size(); ++i) {
      SCOPED_TRACE("character " + std::to_string(i));
      EXPECT_EQ(pairs[i].staged->posed(), pairs[i].alone->posed());
      for (int b = 0; b < kHumanBoneCount; ++b) {
        const auto bone = static_cast<HumanBone>(b);
        const Transform& mine = *pairs[i].staged->GetBoneTransform(bone);
        const Transform& theirs = *pairs[i].alone->GetBoneTransform(bone);
        const Quaternion qa = mine.localRotation(), qb = theirs.localRotation();
        EXPECT_EQ(std::memcmp(&qa, &qb, sizeof(qa)), 0) << HumanBoneName(bone);
        const Vector3 pa = mine.position() - pairs[i].staged->transform().position();
        const Vector3 pb = theirs.position() - pairs[i].alone->transform().position();
        EXPECT_LT(Vector3::Distance(pa, pb), 1e-5f) << HumanBoneName(bone);
      }
    }
    if (pairs.size() == kCount) {  // one character leaves before the next frame
      for (Animator* a : {pairs[1].staged, pairs[1].alone}) w.world.scene().Destroy(&a->gameObject());
      pairs.erase(pairs.begin() + 1);
    }
  }
}

}  // namespace
}  // namespace sky
