// Callback order, activation, destruction and handles.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "TestComponents.h"

namespace sky {
namespace {

using test::Calls;
using test::Recorder;
using Strings = std::vector<std::string>;

// Drives a real engine scene frame by frame and compares the exact order of lifecycle callbacks
// with an expected list. Components append "label:callback" strings to one shared log, which
// Calls() returns. A test builds objects, usually runs a frame to use up the first-frame
// callbacks, clears the log, makes one change and runs a frame of chosen length. The frame length
// decides whether physics steps appear in the list: 0.02 s gives one step and 0 gives none. Later
// tests check handles, delayed destruction, reparenting and lookups through the same world.
class LifecycleTest : public ::testing::Test {
 protected:
  // The log outlives a single test, so entries left by an earlier one would break the exact
  // comparisons.
  void SetUp() override {
    test::RegisterTestComponents();
    Calls().clear();
  }
  // The label is assigned only after AddComponent returns. On an active object the create and
  // activate callbacks have already run by then and are logged under the default label "r"; under
  // an inactive parent they are still to come and carry the given label.
  Recorder* Add(const char* name, const char* label, SceneObject* parent = nullptr) {
    auto* r = world.Create(name, parent)->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
  test::EngineFixture world;
};

// No frame is run: both callbacks happen inside AddComponent. The label is "r" because that is
// what the log shows before Add can set another.
TEST_F(LifecycleTest, AddedComponentIsCreatedAndActivatedAtOnce) {
  Add("A", "r");
  EXPECT_EQ(Calls(), (Strings{"r:create", "r:activate"}));
}

// The second frame has no "a:first", since that callback comes once per component. Its 0.015 s of
// gathered time is short of the 0.02 s step.
TEST_F(LifecycleTest, FrameRunsFirstFrameThenStepsThenUpdatesThenLate) {
  Add("A", "a");
  Calls().clear();
  world.Frames(1, 0.045f);  // two physics steps fit in 0.045 s
  EXPECT_EQ(Calls(), (Strings{"a:first", "a:step", "a:step", "a:frame", "a:late"}));
  Calls().clear();
  world.Frames(1, 0.01f);  // 0.005 s left over + 0.01 s: no step this frame
  EXPECT_EQ(Calls(), (Strings{"a:frame", "a:late"}));
}

// C2 is created after Q yet runs before it, because the order follows the hierarchy and not
// creation time. Each stage also finishes for the whole scene before the next begins, so q:frame
// precedes p:late.
TEST_F(LifecycleTest, SceneOrderIsDepthFirstParentsBeforeChildren) {
  Recorder* parent = Add("P", "p");
  Add("C1", "c1", &parent->gameObject());
  Add("Q", "q");
  Add("C2", "c2", &parent->gameObject());
  world.Frames(1);
  Calls().clear();
  world.Frames(1, 0.0f);
  EXPECT_EQ(Calls(), (Strings{"p:frame", "c1:frame", "c2:frame", "q:frame", "p:late", "c1:late", "c2:late", "q:late"}));
}

// Types with some of the callbacks, one inheriting them all, mixed through the hierarchy.
struct StepOnly : Component {
  void OnStep() override { Calls().push_back("s:step"); }
  static void Describe(ComponentType<StepOnly>&) {}
};
struct LateOnly : Component {
  void OnLateFrame() override { Calls().push_back("l:late"); }
  static void Describe(ComponentType<LateOnly>&) {}
};
// Overrides nothing itself, so its callbacks are found only if overrides inherited from Recorder
// count as its own.
struct DerivedRecorder : Recorder {
  static void Describe(ComponentType<DerivedRecorder>&) {}
};

TEST_F(LifecycleTest, EachCallbackReachesTheComponentsThatHaveItInSceneOrder) {
  // The registration must come before AddComponentByType below, which finds the type by this name.
  ComponentRegistry::Global().Register<LateOnly>("LateOnly");
  Recorder* parent = Add("P", "p");
  world.Create("C1", &parent->gameObject())->AddComponent<StepOnly>();
  world.Create("C2", &parent->gameObject())->AddComponentByType("LateOnly");
  world.Create("Q")->AddComponent<DerivedRecorder>()->label = "q";
  world.Frames(1);
  Calls().clear();
  world.Frames(1, 0.02f);
  EXPECT_EQ(Calls(), (Strings{"p:step", "s:step", "q:step", "p:frame", "q:frame", "p:late", "l:late", "q:late"}));
}

// "a" precedes the switch and has had its OnFrame, so it loses only the late callback; "b" comes
// after and loses both. In the second frame "a" is activated again without a second "first", and
// "b", still disabled, logs no further deactivation.
TEST_F(LifecycleTest, AComponentDisabledDuringAStageIsSkippedFromTheNextCallbackOn) {
  struct Switch : Component {
    std::vector<Recorder*> targets;
    void OnFrame() override {
      Calls().push_back("switch");
      for (Recorder* r : targets) r->SetEnabled(false);
    }
    static void Describe(ComponentType<Switch>&) {}
  };
  Recorder* before = Add("A", "a");
  auto* sw = world.Create("S")->AddComponent<Switch>();
  Recorder* after = Add("B", "b");
  world.Frames(1);
  sw->targets = {before, after};
  Calls().clear();
  world.Frames(1, 0.02f);
  EXPECT_EQ(Calls(), (Strings{"a:step", "b:step", "a:frame", "switch", "a:deactivate", "b:deactivate"}));
  Calls().clear();
  before->SetEnabled(true);
  world.Frames(1, 0.02f);
  EXPECT_EQ(Calls(), (Strings{"a:activate", "a:step", "a:frame", "switch", "a:deactivate"}));
}

// The walks keep each component's "enabled on an active object" state with the component:
// every way its object can leave the active scene mid-frame must reach that state, for the
// component itself and for those of its descendants.
TEST_F(LifecycleTest, AComponentWhoseObjectLeavesTheActiveSceneDuringAStageIsSkippedFromTheNextCallbackOn) {
  // "leave" is called from inside a frame by the switch, while "back" is called between frames and
  // must undo it, so that the object ends under its parent again.
  struct Case {
    const char* name;
    std::function<void(SceneObject& parent, SceneObject& object, SceneObject& shelf)> leave, back;
  };
  const std::vector<Case> cases = {
      {"object deactivated", [](SceneObject&, SceneObject& o, SceneObject&) { o.SetActive(false); },
       [](SceneObject&, SceneObject& o, SceneObject&) { o.SetActive(true); }},
      {"parent deactivated", [](SceneObject& p, SceneObject&, SceneObject&) { p.SetActive(false); },
       [](SceneObject& p, SceneObject&, SceneObject&) { p.SetActive(true); }},
      {"moved under an inactive object",
       [](SceneObject&, SceneObject& o, SceneObject& shelf) { o.transform().SetParent(&shelf.transform()); },
       [](SceneObject& p, SceneObject& o, SceneObject&) { o.transform().SetParent(&p.transform()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Switch : Component {
      std::function<void()> act;
      void OnFrame() override {
        Calls().push_back("switch");
        if (act) act();
        // Cleared so that the change happens in one frame only; later frames log just "switch".
        act = nullptr;
      }
      static void Describe(ComponentType<Switch>&) {}
    };
    SceneObject* shelf = world.Create("Shelf");
    shelf->SetActive(false);
    // Created before P, so the switch comes first in scene order and its OnFrame takes the object
    // away before o and c have had theirs.
    auto* sw = world.Create("S")->AddComponent<Switch>();
    SceneObject* parent = world.Create("P");
    SceneObject* object = world.Create("O", parent);
    auto* r = object->AddComponent<Recorder>();
    r->label = "o";
    auto* child = world.Create("C", object)->AddComponent<Recorder>();
    child->label = "c";
    world.Frames(1);
    sw->act = [&] { c.leave(*parent, *object, *shelf); };
    Calls().clear();
    world.Frames(1, 0.02f);
    // The step stage was over when the switch acted, so both steps are logged, but no frame or
    // late callback follows.
    EXPECT_EQ(Calls(), (Strings{"o:step", "c:step", "switch", "o:deactivate", "c:deactivate"}));
    Calls().clear();
    world.Frames(1, 0.02f);
    EXPECT_EQ(Calls(), (Strings{"switch"}));
    c.back(*parent, *object, *shelf);
    // Drops the activate entries logged by "back", leaving only the frame's own callbacks to
    // compare.
    Calls().clear();
    world.Frames(1, 0.02f);
    EXPECT_EQ(Calls(), (Strings{"o:step", "c:step", "switch", "o:frame", "c:frame", "o:late", "c:late"}));
    // The cases share one world, so a switch left behind would add its own "switch" entry to the
    // next case. Destroying the parent takes O and C with it, and the frame below carries out the
    // queued destroys.
    for (SceneObject* o : {shelf, &sw->gameObject(), parent}) world.scene().Destroy(o);
    world.Frames(1, 0.0f);
  }
}

// Creation and activation happen at once, in the middle of the frame stage, but even the late
// stage of that same frame passes the newcomer by.
TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void OnFrame() override {
      if (done) return;
      done = true;
      auto* r = gameObject().AddComponent<Recorder>();
      r->label = "late-comer";
    }
    static void Describe(ComponentType<Spawner>&) {}
  };
  world.Create("S")->AddComponent<Spawner>();
  world.Frames(1);
  EXPECT_EQ(Calls(), (Strings{"r:create", "r:activate"}));  // label is set after creation
  Calls().clear();
  world.Frames(1, 0.0f);
  EXPECT_EQ(Calls(), (Strings{"late-comer:first", "late-comer:frame", "late-comer:late"}));
}

// Creation waits for the parent's activation, by which time Add has set the label; hence
// "c:create" and not "r:create".
TEST_F(LifecycleTest, InactiveObjectsGetNoCallbacksAndCreationOnFirstActivation) {
  SceneObject* parent = world.Create("P");
  parent->SetActive(false);
  Add("C", "c", parent);
  world.Frames(3);
  EXPECT_TRUE(Calls().empty());
  parent->SetActive(true);
  EXPECT_EQ(Calls(), (Strings{"c:create", "c:activate"}));
  Calls().clear();
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(Calls(), (Strings{"c:deactivate", "c:activate"}));  // created only once
}

// The first-frame callback is held back, not lost, while the component is disabled: it comes in
// the first frame after enabling.
TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButObjectStaysActive) {
  Recorder* r = Add("A", "a");
  r->SetEnabled(false);
  Calls().clear();
  world.Frames(2);
  EXPECT_TRUE(Calls().empty());
  r->SetEnabled(true);
  world.Frames(1, 0.0f);
  EXPECT_EQ(Calls(), (Strings{"a:activate", "a:first", "a:frame", "a:late"}));
}

// Destroy only queues the object, which still gets its full frame, first-frame callback included.
// Deactivation and destruction follow the late stage, and the handles, the child's too, then read
// as empty.
TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReadNoneAfterTheFrame) {
  Recorder* r = Add("A", "a");
  SceneObject* child = world.Create("Child", &r->gameObject());
  Handle<SceneObject> object(&r->gameObject()), childHandle(child);
  Handle<Recorder> comp(r);
  world.scene().Destroy(&r->gameObject());
  EXPECT_TRUE(object);
  EXPECT_TRUE(comp);
  Calls().clear();
  world.Frames(1, 0.0f);
  EXPECT_EQ(Calls(), (Strings{"a:first", "a:frame", "a:late", "a:deactivate", "a:destroyed"}));
  EXPECT_FALSE(object);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(childHandle);
  EXPECT_EQ(world.scene().Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyAndSceneEndDeactivateChildrenToo) {
  Recorder* parent = Add("P", "p");
  Add("C", "c", &parent->gameObject());
  Calls().clear();
  world.scene().Destroy(&parent->gameObject());
  // Carries out the queued destroys without running a frame. The whole subtree is deactivated
  // before any part of it is destroyed, so a component being deactivated can still reach its
  // relatives.
  world.scene().FlushDestroys();
  EXPECT_EQ(Calls(), (Strings{"p:deactivate", "c:deactivate", "p:destroyed", "c:destroyed"}));

  Recorder* other = Add("Q", "q");
  Add("D", "d", &other->gameObject());
  Calls().clear();
  world.scene().TearDown();
  EXPECT_EQ(Calls(), (Strings{"q:deactivate", "d:deactivate", "q:destroyed", "d:destroyed"}));
}

// A component made by another's deactivation while the scene ends is destroyed with it.
TEST_F(LifecycleTest, AComponentMadeWhileTheSceneEndsIsDestroyedToo) {
  struct Heir : Recorder {
    void OnDeactivate() override {
      // Logged before the new component is added, which puts "h:deactivate" ahead of "r:create" in
      // the expected list.
      Recorder::OnDeactivate();
      if (made) return;
      made = true;
      gameObject().AddComponent<Recorder>()->label = "late";
    }
    bool made = false;
    static void Describe(ComponentType<Heir>&) {}
  };
  world.Frames(1);  // the scene order is up to date
  world.Create("H")->AddComponent<Heir>()->label = "h";
  Add("Q", "q");
  world.Frames(1);
  Calls().clear();
  // The component added during H's deactivation is itself deactivated before the walk goes on to
  // Q, and nothing is destroyed until all three are deactivated.
  world.scene().TearDown();
  // (Labelled after its creation; deactivated with the rest of its object.)
  EXPECT_EQ(Calls(), (Strings{"h:deactivate", "r:create", "r:activate", "late:deactivate", "q:deactivate",
                              "h:destroyed", "late:destroyed", "q:destroyed"}));
}

// Kept outside the component because Witness is already destroyed when the test reads the result.
bool g_sawItselfCurrent = false;
struct Witness : Component {
  void OnDestroyed() override { g_sawItselfCurrent = &Engine::Current().scene() == &scene(); }
  static void Describe(ComponentType<Witness>&) {}
};

TEST_F(LifecycleTest, AnEndingSceneIsStillTheCurrentOneDuringItsCallbacks) {
  world.Create("W")->AddComponent<Witness>();
  g_sawItselfCurrent = false;
  // The old scene's OnDestroyed callbacks must run before the new scene becomes current.
  // Afterwards world.scene() refers to the new one.
  world.engine().SwapScene(std::make_unique<Scene>("Next"));
  EXPECT_TRUE(g_sawItselfCurrent);
  EXPECT_EQ(world.scene().name(), "Next");
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesScaledTime) {
  Recorder* r = Add("A", "a");
  Handle<Recorder> comp(r);
  world.scene().Destroy(&r->gameObject(), 0.5f);
  Time::SetTimeScale(0);
  world.RunFor(2.0f);
  EXPECT_TRUE(comp);
  Time::SetTimeScale(1);
  world.RunFor(0.45f);
  EXPECT_TRUE(comp);
  world.RunFor(0.1f);
  EXPECT_FALSE(comp);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  Recorder* r = Add("A", "a");
  Handle<SceneObject> object(&r->gameObject());
  world.scene().Destroy(r);
  world.Frames(1);
  EXPECT_TRUE(object);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
}

// The offset from a to b is (0, 0, 5) in the world. With a turned 90 degrees about y this becomes
// -5 on its local x axis, and moving a to the origin carries b to (0, 0, 5).
TEST_F(LifecycleTest, ReparentingKeepsWorldPoseAndFollowsActivity) {
  SceneObject* a = world.Create("A");
  a->transform().SetPosition({10, 0, 0});
  a->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  SceneObject* b = world.Create("B");
  b->transform().SetPosition({10, 0, 5});
  b->transform().SetParent(&a->transform());
  EXPECT_NEAR(b->transform().position().z, 5, 1e-4f);
  EXPECT_NEAR(b->transform().localPosition().x, -5, 1e-4f);  // a faces +x, so world +z is its left
  a->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(b->transform().position().x, 0, 1e-4f);
  EXPECT_NEAR(b->transform().position().z, 5, 1e-4f);

  SceneObject* hidden = world.Create("Hidden");
  hidden->SetActive(false);
  // Passing false keeps the local pose instead of the world pose, so local x stays -5 under the
  // new parent. The inactive parent also makes b inactive in the hierarchy.
  b->transform().SetParent(&hidden->transform(), false);
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_NEAR(b->transform().localPosition().x, -5, 1e-4f);
}

TEST_F(LifecycleTest, LookupsByNameTagAndComponent) {
  SceneObject* a = world.Create("A");
  SceneObject* b = world.Create("B", a);
  b->SetTag("Player");
  auto* deep = world.Create("C", b)->AddComponent<Recorder>();
  SceneObject* off = world.Create("C");
  off->SetTag("Player");
  off->SetActive(false);
  // Two objects are named C; the inactive one at the root is passed over and the nested one is
  // found by its bare name.
  EXPECT_EQ(world.scene().Find("C"), &deep->gameObject());
  EXPECT_EQ(world.scene().Find("A/B/C"), &deep->gameObject());
  EXPECT_EQ(world.scene().FindWithTag("Player"), b);
  EXPECT_EQ(world.scene().FindAllWithTag("Player").size(), 1u);  // inactive objects are not found
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), deep);
  // The search upward starts at the object itself, so its own component is the answer.
  EXPECT_EQ(deep->gameObject().GetComponentInParent<Recorder>(), deep);
  EXPECT_EQ(world.scene().FindComponent<Recorder>(), deep);
  // This path starts below a, whereas the scene's path above begins with the root object's name.
  EXPECT_EQ(a->transform().Find("B/C"), &deep->transform());
}

}  // namespace
}  // namespace sky
