// The humanoid rig: the builder's bones and proportions, bone lookup, the pose written
// to the bone objects (blends and masked layers), copying a rig description, culling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "AnimationTestSupport.h"
#include "platform/animation/BoneAttachment.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

// The expected rotations are whole angles such as -90 or 30 and the comparison is in float, so a
// small error is accepted; it is far below the difference between any two poses tested here.
constexpr float kAngleTolerance = 0.1f;  // degrees

class RigTest : public ::testing::Test {
 protected:
  // Gives the angle in degrees between the bone's local rotation and the expected one. The bone
  // pointer is used unchecked, so the animator must have a rig: without one GetBoneTransform
  // returns null, as BoneLookupFindsTheBoneObjects shows.
  float LocalAngle(Animator* an, HumanBone b, const Quaternion& expected) {
    return Quaternion::Angle(an->GetBoneTransform(b)->localRotation(), expected);
  }
  test::AnimationWorld w;
};

TEST_F(RigTest, BuilderMakesEveryNamedBoneWithTheGivenProportions) {
  struct Case {
    HumanoidProportions proportions;
    const char* what;
  };
  HumanoidProportions longLegs;
  longLegs.upperLegLength = 0.6f;
  // The long legs case changes a single length, so the hips and the total height must be worked
  // out from the parts and not from one overall scale.
  const Case cases[] = {{{}, "default"}, {HumanoidProportions::ForHeight(1.2f), "child"}, {longLegs, "long legs"}};
  for (const Case& c : cases) {
    SceneObject* body = w.world.Create(c.what);
    SceneObject* hips = HumanoidRigBuilder::Build(*body, c.proportions);
    EXPECT_EQ(hips->name(), "Hips");
    std::vector<std::string> names;
    // The lambda calls itself to walk the whole tree, which needs a named std::function. It pushes
    // children only, so the body object itself is not in the list.
    std::function<void(const SceneObject&)> collect = [&](const SceneObject& o) {
      for (const auto& child : o.children()) {
        names.push_back(child->name());
        collect(*child);
      }
    };
    collect(*body);
    // The count catches extra or repeated objects, which the search by name below would let
    // through; the search catches a bone with a wrong name, which the count would let through.
    EXPECT_EQ(names.size(), static_cast<size_t>(kHumanBoneCount)) << c.what;
    for (const char* bone : kHumanBoneNames)
      EXPECT_NE(std::find(names.begin(), names.end(), bone), names.end()) << bone;
    const HumanoidProportions& p = c.proportions;
    // The leg is stacked from the ground up: ankle height, lower leg, upper leg. With the upper
    // leg at 0.6 the hips move up, while the foot checked below stays at the ankle height.
    EXPECT_NEAR(hips->transform().position().y, p.ankleHeight + p.lowerLegLength + p.upperLegLength, 1e-5f) << c.what;
    Transform* foot = body->transform().Find("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot");
    // The assertion ends the test here, since the next line would otherwise read through a null
    // pointer.
    ASSERT_NE(foot, nullptr);
    EXPECT_NEAR(foot->position().y, p.ankleHeight, 1e-5f) << c.what;
    Transform* head = body->transform().Find("Hips/Spine/Chest/UpperChest/Neck/Head");
    ASSERT_NE(head, nullptr);
    // The head bone sits at the base of the head, so headHeight has to be added to reach the top
    // of the body, which is what height() reports.
    EXPECT_NEAR(head->position().y + p.headHeight, p.height(), 1e-5f) << c.what;
    EXPECT_NE(head->gameObject().GetComponent<BoneAttachment>(), nullptr);
  }
  EXPECT_NEAR(HumanoidProportions::ForHeight(1.2f).height(), 1.2f, 1e-5f);
}

TEST_F(RigTest, BoneLookupFindsTheBoneObjects) {
  Animator* a = w.RiggedCharacter("pose.json");
  EXPECT_TRUE(a->isHuman());
  // Addresses are compared, so the lookup must give the very object in the scene hierarchy and not
  // merely one with the same name.
  EXPECT_EQ(&a->GetBoneTransform(HumanBone::RightHand)->gameObject(), w.world.scene().Find("Hero/Hips/Spine/Chest/UpperChest/RightUpperArm/RightLowerArm/RightHand"));
  // An animator without a rig is a valid state: it reports that it is not human and answers a bone
  // lookup with null.
  Animator* bare = w.Character("pose.json", "Bare");
  EXPECT_FALSE(bare->isHuman());
  EXPECT_EQ(bare->GetBoneTransform(HumanBone::Head), nullptr);
}

TEST_F(RigTest, PoseBlendsAndMaskedLayersReachTheBones) {
  Animator* a = w.RiggedCharacter("pose.json");
  struct Case {
    const char* state;
    float blend;
    float armsWeight;
    float legPitch;  // LeftUpperLeg about x
    float armRoll;   // RightUpperArm about z
  };
  // Kick holds the leg at -90 and the arm at 30. Half-way to raise gives -45 and 60, which puts
  // raise itself at 0 and 90: (-90 + 0) / 2 = -45 and (30 + 90) / 2 = 60. Stand comes last, so it
  // must also clear what the earlier poses left on the bones.
  const Case cases[] = {
      {"Kick", 0, 0, -90, 30},
      {"Kick", 0, 1, -90, 90},    // the arms layer overrides only its masked bone
      {"Mix", 0.5f, 0, -45, 60},  // half-way between kick and raise
      {"Stand", 0, 0, 0, 0},
  };
  // One animator serves all the cases, so each pass sets the state, the blend and the layer weight
  // anew. Otherwise the arms weight of 1 from the second case would carry over into Mix.
  for (const Case& c : cases) {
    a->Play(c.state, 0);
    a->SetFloat("blend", c.blend);
    a->SetLayerWeight(1, c.armsWeight);
    w.world.Frames(1);
    EXPECT_LT(LocalAngle(a, HumanBone::LeftUpperLeg, Quaternion::Euler(c.legPitch, 0, 0)), kAngleTolerance) << c.state;
    EXPECT_LT(LocalAngle(a, HumanBone::RightUpperArm, Quaternion::Euler(0, 0, c.armRoll)), kAngleTolerance) << c.state;
  }
}

TEST_F(RigTest, CopiedRigDescriptionDrivesTheModelsBones) {
  // A character whose model arrives as a child with its own animator and rig.
  Animator* character = w.Character("pose.json");
  SceneObject* model = w.world.Create("Model", &character->gameObject());
  HumanoidRigBuilder::Build(*model);
  auto* modelAnimator = model->AddComponent<Animator>();
  // With the animator's own root cleared, the bones found below can only come from the description
  // copied on the next line.
  character->avatar.root = nullptr;
  character->CopyAvatarFrom(*modelAnimator);
  // The source animator goes away before any frame runs, so the copied description has to work
  // without it. The model object and its bones stay.
  w.world.scene().Destroy(modelAnimator);
  character->Play("Kick", 0);
  w.world.Frames(2);
  EXPECT_TRUE(character->isHuman());
  // The bone lies under Hero/Model, so the parent's animator is driving bones that belong to its
  // child.
  EXPECT_EQ(&character->GetBoneTransform(HumanBone::LeftUpperLeg)->gameObject(),
            w.world.scene().Find("Hero/Model/Hips/LeftUpperLeg"));
  EXPECT_LT(LocalAngle(character, HumanBone::LeftUpperLeg, Quaternion::Euler(-90, 0, 0)), kAngleTolerance);
}

TEST_F(RigTest, CullingModesOffScreen) {
  struct Case {
    AnimatorCullingMode mode;
    bool timeRuns;
    bool poseWritten;
  };
  // The three modes step down from full work, to time without bones, to nothing at all. Time and
  // pose are checked apart because the middle mode separates them.
  const Case cases[] = {
      {AnimatorCullingMode::AlwaysAnimate, true, true},
      {AnimatorCullingMode::CullUpdateTransforms, true, false},
      {AnimatorCullingMode::CullCompletely, false, false},
  };
  for (const Case& c : cases) {
    // Each case builds its own character and destroys it at the end, so neither elapsed time nor a
    // written pose can pass from one mode to the next.
    Animator* a = w.RiggedCharacter("pose.json");
    a->cullingMode = c.mode;
    a->SetVisible(false);
    a->Play("Kick", 0);
    w.world.Frames(6);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime > 0, c.timeRuns) << static_cast<int>(c.mode);
    // Kick turns this leg by 90 degrees, so a limit of 1 degree clearly tells a written pose from
    // a bone left at its rest rotation.
    const bool kicked = LocalAngle(a, HumanBone::LeftUpperLeg, Quaternion::Identity()) > 1;
    EXPECT_EQ(kicked, c.poseWritten) << static_cast<int>(c.mode);
    EXPECT_EQ(a->updateWhileOffscreen(), c.mode == AnimatorCullingMode::AlwaysAnimate);
    w.world.scene().Destroy(&a->gameObject());
    w.world.Frames(1);
  }
}

TEST_F(RigTest, AnimatorFieldsLoadAndCopyWithTemplates) {
  Animator* a = w.RiggedCharacter("pose.json");
  a->applyRootMotion = true;
  a->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  // The root refers to the object being copied, so the copy shows whether such an inner reference
  // is redirected to the new object or still points at the template.
  a->avatar.root = &a->gameObject();
  SceneObject* copy = w.world.scene().Instantiate(a->gameObject());
  auto* b = copy->GetComponent<Animator>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->controller.path, a->controller.path);
  EXPECT_TRUE(b->applyRootMotion);
  EXPECT_EQ(b->cullingMode, AnimatorCullingMode::CullUpdateTransforms);
  EXPECT_EQ(b->avatar.root.get(), copy);  // the copy drives its own bones
  EXPECT_NE(b->GetBoneTransform(HumanBone::Head), a->GetBoneTransform(HumanBone::Head));
}

}  // namespace
}  // namespace sky
