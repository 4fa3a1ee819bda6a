// The IK pass: OnIK on the animator's components per IK layer after the pose, and foot
// and hand goals solved by two-bone IK.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/animation/TwoBoneIK.h"

namespace sky {
namespace {

// Checks limb solving at two levels. In the fixture tests a GoalSetter sits on a rigged character:
// a test fills in its goal, runs a frame, and the animator poses the bones, calls OnIK and solves,
// after which the world positions of the bones are read back. The TwoBoneIK tests leave the
// animator out and call the solver directly, first on bare points and then on small chains of
// scene objects, where two ways of solving are compared.
constexpr float kMillimetre = 0.001f;  // metres

// Sets one goal in every IK pass, as foot placement does.
struct GoalSetter : Component {
  AvatarIKGoal goal = AvatarIKGoal::LeftFoot;
  Vector3 position;
  Quaternion rotation;
  float weight = 1;
  bool active = true;
  // One entry per call, noted before the early return below, so passes in which no goal is set are
  // counted too.
  std::vector<int> layers;
  void OnIK(int layer) override {
    layers.push_back(layer);
    if (!active || layer != 0) return;
    Animator* a = GetComponent<Animator>();
    a->SetIKPosition(goal, position);
    a->SetIKPositionWeight(goal, weight);
    a->SetIKRotation(goal, rotation);
    // The same weight drives place and turn, so a half-weight case also turns the end only half
    // way.
    a->SetIKRotationWeight(goal, weight);
  }
  static void Describe(ComponentType<GoalSetter>&) {}
};

class IKTest : public ::testing::Test {
 protected:
  // Member initialisers run before this body, so the animator and its setter already exist when
  // the state is played.
  IKTest() {
    ComponentRegistry::Global().Register<GoalSetter>("GoalSetter");
    a->Play("Stand");
  }
  Vector3 Bone(HumanBone b) { return a->GetBoneTransform(b)->position(); }
  // The longest distance the limb can span, its two bones in line. The comparison relies on both
  // feet coming before the hands in AvatarIKGoal, and the result on the rig having default
  // proportions.
  float Reach(AvatarIKGoal g) {
    const HumanoidProportions p;
    return g <= AvatarIKGoal::RightFoot ? p.upperLegLength + p.lowerLegLength : p.upperArmLength + p.lowerArmLength;
  }
  // Declaration order is initialisation order: the world makes the animator, whose object then
  // receives the setter.
  test::AnimationWorld w;
  Animator* a = w.RiggedCharacter("pose.json");
  GoalSetter* setter = a->gameObject().AddComponent<GoalSetter>();
};

TEST_F(IKTest, ReachableGoalsAreMetWithinAMillimetre) {
  struct Case {
    AvatarIKGoal goal;
    HumanBone end;
    Vector3 target;
  };
  const Case cases[] = {
      {AvatarIKGoal::LeftFoot, HumanBone::LeftFoot, {-0.09f, 0.25f, 0.05f}},   // foot on a step
      {AvatarIKGoal::RightFoot, HumanBone::RightFoot, {0.2f, 0.2f, 0.3f}},      // out and ahead
      {AvatarIKGoal::LeftHand, HumanBone::LeftHand, {-0.3f, 1.2f, 0.3f}},
      {AvatarIKGoal::RightHand, HumanBone::RightHand, {0.1f, 1.6f, 0.25f}},    // reaching up
  };
  // One character serves all the cases, so each frame also begins with another limb left over from
  // the case before.
  for (const Case& c : cases) {
    setter->goal = c.goal;
    setter->position = c.target;
    w.world.Frames(1);
    EXPECT_LT(Vector3::Distance(Bone(c.end), c.target), kMillimetre) << HumanBoneName(c.end) << " at " << ToString(Bone(c.end));
  }
}

TEST_F(IKTest, KneeBendsForwardAndBoneLengthsStay) {
  const HumanoidProportions p;
  setter->position = {-0.09f, 0.3f, 0};  // straight below the hip: the leg must bend
  w.world.Frames(1);
  const Vector3 hip = Bone(HumanBone::LeftUpperLeg), knee = Bone(HumanBone::LeftLowerLeg), foot = Bone(HumanBone::LeftFoot);
  // Forward is +z: a knee bent backwards would end up behind the hip.
  EXPECT_GT(knee.z, hip.z + 0.05f);
  // The solver may turn bones but not stretch them, so both lengths must survive the bend.
  EXPECT_NEAR(Vector3::Distance(hip, knee), p.upperLegLength, kMillimetre);
  EXPECT_NEAR(Vector3::Distance(knee, foot), p.lowerLegLength, kMillimetre);
}

TEST_F(IKTest, UnreachableGoalStretchesTheLimbTowardIt) {
  const Vector3 target{-0.09f, -1.0f, 1.5f};
  setter->position = target;
  w.world.Frames(1);
  const Vector3 hip = Bone(HumanBone::LeftUpperLeg);
  const Vector3 foot = Bone(HumanBone::LeftFoot);
  EXPECT_NEAR(Vector3::Distance(hip, foot), Reach(AvatarIKGoal::LeftFoot), kMillimetre);
  // Length alone would not do: a leg can be straight and still point the wrong way.
  EXPECT_LT(Vector3::Angle(foot - hip, target - hip), 0.1f);
}

TEST_F(IKTest, RotationGoalTurnsTheFootAndGoalsLastOnePass) {
  // Read before any frame has run; the last check relies on this being where the Stand state puts
  // the foot.
  const Vector3 rest = Bone(HumanBone::LeftFoot);
  setter->position = {-0.09f, 0.2f, 0.1f};
  setter->rotation = Quaternion::Euler(-20, 0, 0);
  w.world.Frames(1);
  EXPECT_LT(Quaternion::Angle(a->GetBoneTransform(HumanBone::LeftFoot)->rotation(), setter->rotation), 0.1f);

  setter->active = false;  // nobody sets the goal: the foot is animated again
  w.world.Frames(1);
  EXPECT_LT(Vector3::Distance(Bone(HumanBone::LeftFoot), rest), kMillimetre);
  // Nobody sets the weight to zero; it has to fall back by itself once the setter stops calling.
  EXPECT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0.0f);
}

TEST_F(IKTest, HalfWeightGoesHalfWay) {
  const Vector3 rest = Bone(HumanBone::RightFoot);
  setter->goal = AvatarIKGoal::RightFoot;
  // Goal 0.2 m above the rest position at weight 0.5, so the foot should rise by 0.1 m.
  setter->position = rest + Vector3{0, 0.2f, 0};
  setter->weight = 0.5f;
  w.world.Frames(1);
  EXPECT_NEAR(Vector3::Distance(Bone(HumanBone::RightFoot), rest + Vector3{0, 0.1f, 0}), 0, kMillimetre);
}

TEST_F(IKTest, EveryIKLayerGetsItsPassInOrder) {
  w.world.Frames(2);
  EXPECT_EQ(setter->layers, (std::vector<int>{0, 1, 0, 1}));
}

TEST(TwoBoneIKTest, SolvedPositionsKeepLengthsAndMeetTheTarget) {
  // A straight limb with two bones of 0.5: its own pose gives no bend direction, so only the hint
  // can decide it.
  const Vector3 a{0, 1, 0}, b{0, 0.5f, 0}, c{0, 0, 0};
  Vector3 nb, nc;
  TwoBoneIK::SolvePositions(a, b, c, {0, 0.4f, 0.2f}, Vector3::Forward(), nb, nc);
  EXPECT_NEAR(Vector3::Distance(nc, {0, 0.4f, 0.2f}), 0, 1e-4f);
  EXPECT_NEAR(Vector3::Distance(a, nb), 0.5f, 1e-4f);
  EXPECT_NEAR(Vector3::Distance(nb, nc), 0.5f, 1e-4f);
  // The target is about 0.632 from a, which puts the joint about 0.387 off the middle of that
  // line. Toward the hint this gives z near 0.47, on the other side near -0.27, so the limit tells
  // the two apart.
  EXPECT_GT(nb.z, 0.2f);  // bent toward the hint
}

// Solve works the limb out from the poses read once; SolveThroughTransforms reads the limb
// back after turning the upper bone. On twin chains both must leave every bone in the same
// world pose, whatever sits above or inside the limb.
TEST(TwoBoneIKTest, SolvingFromOneReadAgreesWithReadingTheLimbBack) {
  struct Case {
    const char* what;
    Vector3 rootScale;
    Vector3 rootEuler;
    Vector3 upperScale;
    bool twistBone;  // an extra bone between the upper and the lower bone
    Vector3 target;  // in the root's space
    float weight;
  };
  // Besides ordinary poses the rows cover the awkward ones: a target exactly on the upper bone at
  // {0, 1, 0}, where there is no direction to aim along, one about 2.1 away from a limb of about
  // 0.9, and scales that are uneven or mirrored.
  const Case cases[] = {
      {"a plain leg", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, false, {0.05f, 0.3f, 0.15f}, 1},
      {"turned and evenly scaled above", {2, 2, 2}, {10, 140, -5}, {1, 1, 1}, false, {0.1f, 0.25f, 0.2f}, 1},
      {"an upper bone scaled unevenly", {1, 1, 1}, {0, 30, 0}, {1, 1.4f, 0.7f}, false, {0, 0.35f, 0.3f}, 1},
      {"a twist bone inside the limb", {1.2f, 1.2f, 1.2f}, {0, -70, 0}, {1, 1, 1}, true, {-0.1f, 0.3f, 0.1f}, 1},
      {"unevenly scaled above", {1, 0.6f, 1.5f}, {0, 45, 0}, {1, 1, 1}, false, {0.1f, 0.3f, 0.2f}, 1},
      {"mirrored above", {-1, 1, 1}, {0, 20, 0}, {1, 1, 1}, false, {0.05f, 0.3f, 0.1f}, 1},
      {"out of reach", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, false, {0.4f, -0.9f, 0.8f}, 1},
      {"at the hip", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, false, {0, 1, 0}, 1},
      {"half weight", {1, 1, 1}, {0, 90, 0}, {1, 1, 1}, false, {0.2f, 0.5f, 0.3f}, 0.5f},
      {"straight below the hip", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, false, {0, 0.2f, 0}, 1},
  };
  for (const Case& c : cases) {
    test::EngineFixture world;
    struct Chain {
      SceneObject *root, *upper, *lower, *end;
    };
    // Called twice per case with the same numbers, so the two chains start out identical and
    // differ only in the solver applied.
    auto build = [&](const char* name) {
      Chain k;
      k.root = world.Create(name);
      // Away from the origin, so that mixing up local and world space would show.
      k.root->transform().SetPositionAndRotation({1, 0, 2}, Quaternion::Euler(c.rootEuler));
      k.root->transform().SetLocalScale(c.rootScale);
      k.upper = world.Create("upper", k.root);
      k.upper->transform().SetLocalPosition({0, 1, 0});
      k.upper->transform().SetLocalRotation(Quaternion::Euler(5, 0, 3));
      k.upper->transform().SetLocalScale(c.upperScale);
      SceneObject* lowerParent = k.upper;
      if (c.twistBone) {
        lowerParent = world.Create("twist", k.upper);
        lowerParent->transform().SetLocalPosition({0, -0.2f, 0});
        lowerParent->transform().SetLocalRotation(Quaternion::Euler(0, 35, 0));
      }
      k.lower = world.Create("lower", lowerParent);
      // With the twist bone the drop is split into 0.2 and 0.25, so the lower bone still sits 0.45
      // below the upper one.
      k.lower->transform().SetLocalPosition({0, c.twistBone ? -0.25f : -0.45f, 0.01f});
      k.lower->transform().SetLocalRotation(Quaternion::Euler(-8, 0, 0));
      k.end = world.Create("end", k.lower);
      k.end->transform().SetLocalPosition({0, -0.45f, 0});
      return k;
    };
    Chain fast = build("fast"), plain = build("plain");
    // Taken from one root but valid for both chains, since their roots share the same pose and
    // scale. Target and hint are worked out before either solver moves anything.
    const Vector3 target = fast.root->transform().TransformPoint(c.target);
    const Vector3 hint = fast.root->transform().forward();
    TwoBoneIK::Solve(fast.upper->transform(), fast.lower->transform(), fast.end->transform(), target, c.weight, hint);
    TwoBoneIK::SolveThroughTransforms(plain.upper->transform(), plain.lower->transform(), plain.end->transform(), target,
                                      c.weight, hint);
    // Listed from the top down: an error in the upper bone carries on into its children, so the
    // first name reported is the one to look at.
    const std::pair<SceneObject*, SceneObject*> bones[] = {
        {fast.upper, plain.upper}, {fast.lower, plain.lower}, {fast.end, plain.end}};
    for (const auto& [f, p] : bones) {
      EXPECT_LT(Vector3::Distance(f->transform().position(), p->transform().position()), 1e-4f) << c.what << ", " << f->name();
      EXPECT_LT(Quaternion::Angle(f->transform().rotation(), p->transform().rotation()), 0.01f) << c.what << ", " << f->name();
    }
  }
}

}  // namespace
}  // namespace sky
