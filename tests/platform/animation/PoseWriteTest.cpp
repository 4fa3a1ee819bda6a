// The animator's pose write and IK solve against the plain way of doing the same: a twin
// rig whose bones get every local pose set one by one and whose limbs are solved through
// the transforms (TwoBoneIK::Solve). Both rigs stand at the same place; after every frame
// each bone's world pose must agree. The frames run in sequence on one animator, so a pose
// the animator keeps from the frame before (an unchanged bone it leaves alone) is checked
// too, as is a bone moved by hand between frames.
#include <gtest/gtest.h>

#include <array>

#include "AnimationTestSupport.h"
#include "platform/animation/BlendWeights.h"
#include "platform/animation/TwoBoneIK.h"

namespace sky {
namespace {

constexpr float kPositionTolerance = 1e-4f;  // metres
constexpr float kAngleTolerance = 0.01f;     // degrees

struct Goal {
  AvatarIKGoal goal;
  Vector3 offset;  // from where the animation puts the limb's end, in the root's space
  float weight;
  float rotationWeight = 0;
  Quaternion rotation{};  // relative to the root
};

// Sets the frame's goals in the IK pass, relative to the animated pose.
struct GoalList : Component {
  std::vector<Goal> goals;
  std::vector<Vector3> placed;  // world targets, for the twin
  void OnIK(int layer) override {
    if (layer != 0) return;
    Animator* a = GetComponent<Animator>();
    placed.clear();
    for (const Goal& g : goals) {
      const HumanBone end = EndBone(g.goal);
      const Vector3 target = a->GetBoneTransform(end)->position() + transform().TransformVector(g.offset);
      placed.push_back(target);
      a->SetIKPosition(g.goal, target);
      a->SetIKPositionWeight(g.goal, g.weight);
      a->SetIKRotation(g.goal, transform().rotation() * g.rotation);
      a->SetIKRotationWeight(g.goal, g.rotationWeight);
    }
  }
  static HumanBone EndBone(AvatarIKGoal g) {
    constexpr std::array<HumanBone, kIKGoalCount> ends = {HumanBone::LeftFoot, HumanBone::RightFoot, HumanBone::LeftHand,
                                                          HumanBone::RightHand};
    return ends[static_cast<int>(g)];
  }
  static void Describe(ComponentType<GoalList>&) {}
};

struct Limb {
  HumanBone upper, lower, end;
  bool bendsForward;
};
constexpr std::array<Limb, kIKGoalCount> kLimbs = {{
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, true},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, true},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, false},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand, false},
}};

// The twin: the same rig posed the plain way.
class Twin {
 public:
  Twin(SceneObject& root) : root_(root) {
    HumanoidRigBuilder::Build(root, {}, {false});
    for (int i = 0; i < kHumanBoneCount; ++i) {
      bones_[i] = root.transform().Find(Path(static_cast<HumanBone>(i)));
      restRotation_[i] = bones_[i]->localRotation();
      restPosition_[i] = bones_[i]->localPosition();
    }
  }
  Transform& Bone(HumanBone b) { return *bones_[BoneIndex(b)]; }

  // The locomotion blend at `speed`, sampled at normalised time `t`, written bone by bone.
  void Pose(const AnimatorStateDef& state, float speed, float t) {
    std::vector<float> weights;
    BlendWeights::Compute1D(state.blend, speed, weights);
    sky::Pose pose, sample;
    pose.ClearForAccumulation();
    for (size_t i = 0; i < weights.size(); ++i) {
      if (weights[i] <= 0) continue;
      const AnimationClip& clip = *state.blend.children[i].clip;
      sample.Reset();
      clip.Sample(clip.ClipSeconds(t), sample);
      pose.Accumulate(sample, weights[i]);
    }
    pose.Normalize();
    for (int i = 0; i < kHumanBoneCount; ++i) {
      bones_[i]->SetLocalRotation(restRotation_[i] * pose.rotations[i]);
      bones_[i]->SetLocalPosition(restPosition_[i] + pose.offsets[i]);
    }
  }

  void Solve(const Goal& g, const Vector3& target) {
    const Limb& limb = kLimbs[static_cast<int>(g.goal)];
    const Vector3 forward = root_.transform().forward();
    TwoBoneIK::SolveThroughTransforms(Bone(limb.upper), Bone(limb.lower), Bone(limb.end), target, g.weight,
                                      limb.bendsForward ? forward : -forward);
    if (g.rotationWeight > 0) {
      Transform& end = Bone(limb.end);
      end.SetRotation(Quaternion::Slerp(end.rotation(), root_.transform().rotation() * g.rotation, g.rotationWeight));
    }
  }

 private:
  static std::string Path(HumanBone b) {
    std::string path = kHumanBoneNames[BoneIndex(b)];
    for (HumanBone up = HumanBoneParent(b); up != HumanBone::LastBone; up = HumanBoneParent(up))
      path = std::string(kHumanBoneNames[BoneIndex(up)]) + "/" + path;
    return path;
  }
  SceneObject& root_;
  std::array<Transform*, kHumanBoneCount> bones_{};
  std::array<Quaternion, kHumanBoneCount> restRotation_{};
  std::array<Vector3, kHumanBoneCount> restPosition_{};
};

struct Frame {
  const char* what;
  float speed;  // the blend parameter, metres per second
  float time;   // normalised
  std::vector<Goal> goals;
  bool moveABoneByHand = false;  // before the frame, on both rigs: an arm turned, the head moved
};

struct RootCase {
  const char* what;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

TEST(PoseWriteTest, EveryBoneMatchesTheTwinPosedBoneByBone) {
  test::AnimationWorld w;
  ComponentRegistry::Global().Register<GoalList>("GoalList");
  const Goal stepUpLeft{AvatarIKGoal::LeftFoot, {0, 0.12f, 0}, 1};
  const Goal stepDownRight{AvatarIKGoal::RightFoot, {0, -0.05f, 0.02f}, 1};
  const Goal outOfReach{AvatarIKGoal::LeftFoot, {0, -0.8f, 0.6f}, 1};
  const Goal halfway{AvatarIKGoal::RightFoot, {0.05f, 0.2f, 0}, 0.5f};
  const Goal turnedFoot{AvatarIKGoal::LeftFoot, {0, 0.05f, 0}, 1, 1, Quaternion::Euler(-25, 10, 0)};
  const Goal handOut{AvatarIKGoal::RightHand, {0.1f, 0.3f, 0.35f}, 1, 0.5f, Quaternion::Euler(0, 0, 40)};
  const Goal handBack{AvatarIKGoal::LeftHand, {0, 0.1f, -0.2f}, 0.8f};
  const std::vector<Frame> frames = {
      {"standing", 0, 0, {}},
      {"standing again: nothing changes", 0, 0, {}},
      {"walking", 1.4f, 0.1f, {stepUpLeft, stepDownRight}},
      {"walking, the same pose again", 1.4f, 0.1f, {stepUpLeft, stepDownRight}},
      {"walking, an arm moved by hand", 1.4f, 0.1f, {stepUpLeft, stepDownRight}, true},
      {"between walk and run", 2.4f, 0.35f, {outOfReach, halfway}},
      {"running", 3.5f, 0.6f, {turnedFoot, handOut}},
      {"running, no goals", 3.5f, 0.6f, {}},
      {"faster than the run", 5, 0.95f, {handBack, stepDownRight, stepUpLeft}},
      {"back to the walk", 1.4f, 0.5f, {stepUpLeft}, true},
  };
  const RootCase roots[] = {
      {"at the origin", {0, 0, 0}, {}, {1, 1, 1}},
      {"moved, turned and scaled", {3, 0.4f, -2}, Quaternion::Euler(5, 130, -3), {1.3f, 1.3f, 1.3f}},
      {"scaled unevenly", {-1, 0, 4}, Quaternion::Euler(0, -60, 0), {1.1f, 0.8f, 1.25f}},
  };
  for (const RootCase& rc : roots) {
    SCOPED_TRACE(rc.what);
    SceneObject* o = w.world.Create("Animated");
    SceneObject* twinObject = w.world.Create("Twin");
    for (SceneObject* root : {o, twinObject}) {
      root->transform().SetPositionAndRotation(rc.position, rc.rotation);
      root->transform().SetLocalScale(rc.scale);
    }
    HumanoidRigBuilder::Build(*o, {}, {false});
    auto* a = o->AddComponent<Animator>();
    ASSERT_TRUE(a->SetController("animation/humanoid_locomotion.json").ok());
    auto* goals = o->AddComponent<GoalList>();
    Twin twin(*twinObject);
    const AnimatorStateDef& state = a->runtimeController()->layers()[0].states[0];

    for (const Frame& f : frames) {
      SCOPED_TRACE(f.what);
      if (f.moveABoneByHand) {
        a->GetBoneTransform(HumanBone::LeftLowerArm)->SetLocalRotation(Quaternion::Euler(70, 0, 0));
        twin.Bone(HumanBone::LeftLowerArm).SetLocalRotation(Quaternion::Euler(70, 0, 0));
        // Moved without a turn: the pose write must see the place as well as the turn.
        for (Transform* head : {a->GetBoneTransform(HumanBone::Head), &twin.Bone(HumanBone::Head)})
          head->SetLocalPosition(head->localPosition() + Vector3(0.03f, 0.05f, 0));
      }
      goals->goals = f.goals;
      a->SetFloat("speed", f.speed);
      a->Play("Locomotion", 0, f.time);
      a->Animate(0);
      twin.Pose(state, f.speed, f.time);
      ASSERT_EQ(goals->placed.size(), f.goals.size());
      for (size_t g = 0; g < f.goals.size(); ++g) twin.Solve(f.goals[g], goals->placed[g]);
      for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBone>(i);
        const Transform& mine = *a->GetBoneTransform(bone);
        const Transform& theirs = twin.Bone(bone);
        EXPECT_LT(Vector3::Distance(mine.position(), theirs.position()), kPositionTolerance) << HumanBoneName(bone);
        EXPECT_LT(Quaternion::Angle(mine.rotation(), theirs.rotation()), kAngleTolerance) << HumanBoneName(bone);
      }
    }
    w.world.scene().Destroy(o);
    w.world.scene().Destroy(twinObject);
    w.world.Frames(1);
  }
}

}  // namespace
}  // namespace sky
