// Animator culling through the renderer: a character's pieces' group (SkinnedMeshRenderer)
// tells the animator on its object whether the character can be seen, and the animator's
// culling mode says what runs while it cannot. Real offscreen window, camera at the origin
// looking along +z.
#include <cmath>

#include "../render/RenderFixture.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRigBuilder.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

constexpr float kAngleTolerance = 0.5f;  // degrees; the walk turns the leg 2 degrees a frame
constexpr float kStepLength = 0.6f;      // m of root motion in one 1 s loop of the walk

std::string DataPath(const std::string& name) { return std::string(SKY_TEST_DATA_DIR) + "/" + name; }

// Counts the IK passes it is called in and the walk's "Step" events.
struct Recorder : Component {
  int ikPasses = 0;
  int steps = 0;
  void OnIK(int) override { ++ikPasses; }
  void Step() { ++steps; }
  static void Describe(ComponentType<Recorder>& t) { t.Operation("Step", &Recorder::Step); }
};

// The character's pieces' group(s): one as it comes, one set to update off-screen, one
// disabled, two on the object (the first updating off-screen, the second not), none.
enum class Group { Plain, UpdatesOffscreen, Disabled, TwoOneUpdating, None };

class AnimatorCullingTest : public test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    RegisterAnimationComponents();
    ComponentRegistry::Global().Register<Recorder>("Recorder");
  }

  // A walking humanoid with two pieces (hips and left thigh), its animator playing the
  // walk clip: the left thigh swings 0 -> -60 -> 0 degrees about x over each second.
  Animator* AddWalker(const Vector3& at, AnimatorCullingMode mode, Group group = Group::Plain) {
    SceneObject* o = world.Create("Walker");
    o->transform().SetPosition(at);
    HumanoidRigBuilder::Build(*o, {}, {.shapes = false});
    auto* a = o->AddComponent<Animator>();
    a->cullingMode = mode;
    EXPECT_TRUE(a->SetController(DataPath("walk.json")).ok());
    for (HumanBone bone : {HumanBone::Hips, HumanBone::LeftUpperLeg}) {
      auto* piece = world.Create("Piece", &a->GetBoneTransform(bone)->gameObject())->AddComponent<MeshRenderer>();
      piece->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
    }
    if (group == Group::TwoOneUpdating) o->AddComponent<SkinnedMeshRenderer>()->updateWhenOffscreen = true;
    if (group != Group::None) {
      auto* g = o->AddComponent<SkinnedMeshRenderer>();
      g->updateWhenOffscreen = group == Group::UpdatesOffscreen;
      if (group == Group::Disabled) {  // after it has found the character out of view
        world.Frames(2);
        g->SetEnabled(false);
      }
    }
    recorder = o->AddComponent<Recorder>();
    a->Play("Walk", 0, 0);
    return a;
  }

  // Whether the thigh holds the walk's pose at the animator's current time (the pose of
  // this frame, not one left from an earlier frame).
  static bool PoseIsCurrent(const Animator& a) {
    const float t = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
    const float phase = t - std::floor(t);
    const float pitch = -120 * (phase < 0.5f ? phase : 1 - phase);
    return Quaternion::Angle(a.GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation(),
                             Quaternion::Euler(pitch, 0, 0)) < kAngleTolerance;
  }

  Recorder* recorder = nullptr;
};

// Whatever the mode, a character in view is posed; out of view, the mode decides: always
// animated, only its state machine, events and root motion, or nothing at all. A group
// that keeps updating off-screen (alone or beside another), a disabled group and no group
// at all leave nothing to cull by.
TEST_F(AnimatorCullingTest, EachModeInAndOutOfView) {
  using M = AnimatorCullingMode;
  struct Case {
    M mode;
    bool inView;
    Group group;
    bool posed;  // the pose written and the IK pass run every frame
    bool runs;   // the state machine's time, its events and root motion
  };
  const Case cases[] = {
      {M::AlwaysAnimate, true, Group::Plain, true, true},
      {M::AlwaysAnimate, false, Group::Plain, true, true},
      {M::AlwaysAnimate, false, Group::None, true, true},
      {M::CullUpdateTransforms, true, Group::Plain, true, true},
      {M::CullUpdateTransforms, false, Group::Plain, false, true},
      {M::CullUpdateTransforms, false, Group::UpdatesOffscreen, true, true},
      {M::CullUpdateTransforms, false, Group::Disabled, true, true},
      {M::CullUpdateTransforms, false, Group::TwoOneUpdating, true, true},
      {M::CullUpdateTransforms, false, Group::None, true, true},
      {M::CullCompletely, true, Group::Plain, true, true},
      {M::CullCompletely, false, Group::Plain, false, false},
      {M::CullCompletely, false, Group::UpdatesOffscreen, true, true},
      {M::CullCompletely, false, Group::Disabled, true, true},
      {M::CullCompletely, false, Group::None, true, true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(EnumNames<M>::names[static_cast<int>(c.mode)]) +
                             (c.inView ? " in view" : " out of view") + " group " +
                             std::to_string(static_cast<int>(c.group));
    Animator* a = AddWalker(c.inView ? Vector3{0, -0.5f, 6} : Vector3{0, 0, -10}, c.mode, c.group);
    a->applyRootMotion = true;
    world.Frames(3);  // drawn (or not) at least once
    const Quaternion leg = a->GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation();
    const float time = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    const Vector3 at = a->transform().position();
    const int ikPasses = recorder->ikPasses;
    const int steps = recorder->steps;
    world.Frames(40);  // across the event at half a loop
    if (c.posed) {
      EXPECT_TRUE(PoseIsCurrent(*a)) << what;
    }
    EXPECT_EQ(leg == a->GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation(), !c.posed) << what;
    EXPECT_EQ(recorder->ikPasses - ikPasses, c.posed ? 40 : 0) << what;
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime > time, c.runs) << what;
    EXPECT_NEAR(Vector3::Distance(at, a->transform().position()), c.runs ? kStepLength * 40 / 60 : 0, 1e-3f) << what;
    EXPECT_EQ(recorder->steps - steps, c.runs ? 1 : 0) << what;
    EXPECT_EQ(world.scene().System<AnimationSystem>().posedLastFrame(), c.posed ? 1 : 0) << what;
    world.scene().Destroy(&a->gameObject());
    world.Frames(1);
  }
}

// A character walking out of the view stops being posed once it is well clear of it, and
// walking back in it is posed again before it shows: every frame that draws it, draws the
// pose of that frame.
TEST_F(AnimatorCullingTest, WalkingOutOfViewStopsPosingAndBackInPosesBeforeItShows) {
  Animator* a = AddWalker({0, -0.5f, 6}, AnimatorCullingMode::CullUpdateTransforms);
  auto* group = a->GetComponent<SkinnedMeshRenderer>();
  int drawn = 0, culled = 0;
  auto walk = [&](float from, float to) {
    const float step = to > from ? 0.05f : -0.05f;  // m a frame, a run
    for (float x = from; std::fabs(x - to) > 0.01f; x += step) {
      a->transform().SetPosition({x, -0.5f, 6});
      world.Frames(1);
      if (group->isVisible()) {
        ++drawn;
        EXPECT_TRUE(PoseIsCurrent(*a)) << "drawn at x " << x << " with an old pose";
      }
      if (!a->posed()) ++culled;
    }
  };
  walk(0, 16);
  const Quaternion left = a->GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation();
  EXPECT_FALSE(group->ShouldUpdate());
  world.Frames(10);
  EXPECT_EQ(a->GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation(), left);  // not posed far out
  walk(16, -16);  // back in from the right, across and out to the left
  walk(-16, 0);
  EXPECT_GT(drawn, 100);
  EXPECT_GT(culled, 100);
  // The edge of the view at 6 m is about 4.6 m to either side; it was posed for a while
  // before it showed and after it left, but not far beyond.
  EXPECT_TRUE(PoseIsCurrent(*a));
}

// Put into view at once (a cut, a teleport), a character is drawn with the pose it had
// when it was last posed for one frame, then posed from the next frame on.
TEST_F(AnimatorCullingTest, PutIntoViewAtOnceIsPosedFromTheNextFrame) {
  Animator* a = AddWalker({0, 0, -10}, AnimatorCullingMode::CullUpdateTransforms);
  world.Frames(20);
  EXPECT_FALSE(a->posed());
  a->transform().SetPosition({0, -0.5f, 6});
  world.Frames(1);
  EXPECT_TRUE(a->GetComponent<SkinnedMeshRenderer>()->isVisible());
  EXPECT_FALSE(PoseIsCurrent(*a));
  world.Frames(1);
  EXPECT_TRUE(PoseIsCurrent(*a));
}

// Taking the group away from a character that is out of view leaves nothing to cull by:
// it is posed again. A new group takes over.
TEST_F(AnimatorCullingTest, AGroupTakenAwayOrAddedChangesWhatCullsTheCharacter) {
  Animator* a = AddWalker({0, 0, -10}, AnimatorCullingMode::CullUpdateTransforms);
  world.Frames(5);
  EXPECT_FALSE(a->posed());
  world.scene().Destroy(a->GetComponent<SkinnedMeshRenderer>());
  world.Frames(2);
  EXPECT_TRUE(a->posed());
  EXPECT_TRUE(PoseIsCurrent(*a));
  a->gameObject().AddComponent<SkinnedMeshRenderer>();
  world.Frames(3);
  EXPECT_FALSE(a->posed());
  // Told by hand that it is visible, an animator with a group still follows the group.
  a->SetVisible(true);
  world.Frames(1);
  EXPECT_FALSE(a->posed());
}

// Several characters, some in view: the system counts the ones it posed.
TEST_F(AnimatorCullingTest, TheSystemCountsThePosedCharacters) {
  using M = AnimatorCullingMode;
  AddWalker({-1, -0.5f, 6}, M::CullUpdateTransforms);
  AddWalker({1, -0.5f, 6}, M::CullCompletely);
  AddWalker({0, 0, -10}, M::CullUpdateTransforms);
  AddWalker({0, 0, -12}, M::CullCompletely);
  AddWalker({0, 0, -14}, M::AlwaysAnimate);
  world.Frames(3);
  EXPECT_EQ(world.scene().System<AnimationSystem>().posedLastFrame(), 3);
}

}  // namespace
}  // namespace sky
