// Callback order, activation, destruction and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
namespace {

std::vector<std::string> g_calls;

struct Recorder : Component {
  std::string label = "r";
  void OnCreate() override { g_calls.push_back(label + ":create"); }
  void OnActivate() override { g_calls.push_back(label + ":activate"); }
  void OnDeactivate() override { g_calls.push_back(label + ":deactivate"); }
  void OnFirstFrame() override { g_calls.push_back(label + ":first"); }
  void OnFrame() override { g_calls.push_back(label + ":frame"); }
  void OnStep() override { g_calls.push_back(label + ":step"); }
  void OnLateFrame() override { g_calls.push_back(label + ":late"); }
  void OnDestroyed() override { g_calls.push_back(label + ":destroyed"); }
  static void Describe(ComponentType<Recorder>& t) { t.Field("label", &Recorder::label); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::Global().Register<Recorder>("Recorder");
    g_calls.clear();
  }
  test::EngineFixture world;
};

TEST_F(LifecycleTest, OneFrameRunsStepsBeforeUpdatesAndLateLast) {
  auto* r = world.Create("A")->AddComponent<Recorder>();
  r->label = "a";
  g_calls.clear();
  world.Frames(1, 0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:first", "a:step", "a:frame", "a:late"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsCreationOnFirstActivation) {
  SceneObject* o = world.Create("A");
  o->SetActive(false);
  o->AddComponent<Recorder>();
  world.Frames(2);
  EXPECT_TRUE(g_calls.empty());
  o->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r:create", "r:activate"}));
}

TEST_F(LifecycleTest, DestroyedObjectHandlesReadNoneAfterTheFrame) {
  SceneObject* o = world.Create("A");
  o->AddComponent<Recorder>();
  Handle<SceneObject> handle(o);
  Handle<Recorder> comp(o->GetComponent<Recorder>());
  world.scene().Destroy(o);
  EXPECT_TRUE(handle);  // deferred to the end of the frame
  world.Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(comp);
}

}  // namespace
}  // namespace sky
