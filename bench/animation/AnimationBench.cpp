// A crowd of animated humanoids: 20 bones each, a two-clip locomotion blend, and one IK
// pass with a foot goal per character. One iteration is one animator stage of a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/animation/AnimationComponents.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRigBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace sky {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds
constexpr float kBlendSpeed = 2.4f;     // metres per second: between the walk and run clips

// Plants the left foot a little above where the animation puts it, as foot placement does.
struct FootPlanter : Component {
  void OnIK(int) override {
    Animator* a = GetComponent<Animator>();
    const Vector3 foot = a->GetBoneTransform(HumanBone::LeftFoot)->position();
    a->SetIKPosition(AvatarIKGoal::LeftFoot, foot + Vector3{0, 0.05f, 0});
    a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
  }
  static void Describe(ComponentType<FootPlanter>&) {}
};

void Crowd(benchmark::State& state) {
  Log::SetQuiet(true);
  Content::SetRoot(SKY_BENCH_CONTENT_DIR);
  RegisterAnimationComponents();
  ComponentRegistry::Global().Register<FootPlanter>("FootPlanter");
  Engine engine;
  Scene& scene = engine.scene();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    SceneObject* o = scene.CreateObject("Walker");
    o->transform().SetLocalPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
    HumanoidRigBuilder::Build(*o, HumanoidProportions::ForHeight(1.6f + 0.002f * static_cast<float>(i)), {false});
    auto* a = o->AddComponent<Animator>();
    if (!a->SetController("animation/humanoid_locomotion.json")) {
      state.SkipWithError("the locomotion controller did not load");
      return;
    }
    a->SetFloat("speed", kBlendSpeed);
    a->Play("Locomotion", 0, static_cast<float>(i) / static_cast<float>(count));
    o->AddComponent<FootPlanter>();
  }
  AnimationSystem& system = scene.System<AnimationSystem>();
  for (auto _ : state) system.Animate(kFrame);
  state.counters["characters"] = count;
  state.SetItemsProcessed(state.iterations() * count);  // characters animated
}
BENCHMARK(Crowd)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
