#pragma once
// A running engine with the animation components registered, an animated character in
// one line, and small recording helpers: a state behaviour and an event receiver.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/animation/AnimationAssets.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRigBuilder.h"
#include "platform/animation/StateMachineBehaviour.h"

namespace sky::test {

inline std::string DataPath(const std::string& name) { return std::string(SKY_TEST_DATA_DIR) + "/" + name; }

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

// Writes "label:enter:State:layer" and "label:exit:State:layer"; counts its own entries.
struct Probe : StateMachineBehaviour {
  std::string label = "?";
  int entries = 0;
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
    Write("enter", s, layer);
    ++entries;
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int layer) override { Write("exit", s, layer); }
  void Write(const char* what, const AnimatorStateInfo& s, int layer) {
    const char* state = s.IsName("A") ? "A" : s.IsName("B") ? "B" : s.IsName("U") ? "U" : "?";
    Journal().push_back(label + ":" + what + ":" + state + ":" + std::to_string(layer));
  }
  static void Describe(Fields<Probe>& f) { f.Field("label", &Probe::label).Field("entries", &Probe::entries); }
};

// Receives animation events by name.
struct EventSink : Component {
  std::string label = "sink";
  void Hit() { Journal().push_back(label + ":Hit"); }
  void TakeInt(int v) { Journal().push_back(label + ":int " + std::to_string(v)); }
  void TakeFloat(float v) { Journal().push_back(label + ":float " + std::to_string(v)); }
  void TakeString(const std::string& v) { Journal().push_back(label + ":string " + v); }
  static void Describe(ComponentType<EventSink>& t) {
    t.Field("label", &EventSink::label);
    t.Operation("Hit", &EventSink::Hit).Operation("TakeInt", &EventSink::TakeInt);
    t.Operation("TakeFloat", &EventSink::TakeFloat).Operation("TakeString", &EventSink::TakeString);
  }
};

class AnimationWorld {
 public:
  AnimationWorld() {
    RegisterAnimationComponents();
    BehaviourRegistry::Global().Register<Probe>("Probe");
    ComponentRegistry::Global().Register<EventSink>("EventSink");
    Journal().clear();
  }
  // A character object with an animator playing `controller` (a file of the test data).
  Animator* Character(const std::string& controller, const std::string& name = "Hero") {
    SceneObject* o = world.Create(name);
    auto* a = o->AddComponent<Animator>();
    if (!controller.empty()) {
      EXPECT_TRUE(a->SetController(DataPath(controller)).ok());
    }
    return a;
  }
  // The same with a procedural rig below it.
  Animator* RiggedCharacter(const std::string& controller, const HumanoidProportions& p = {}) {
    Animator* a = Character(controller);
    HumanoidRigBuilder::Build(a->gameObject(), p);
    a->Rebind();
    return a;
  }
  EngineFixture world;
};

}  // namespace sky::test
