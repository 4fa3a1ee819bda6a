// Crowds of animated humanoids. One iteration is one animator stage of a frame.
//   Crowd: 20 bones each, a two-clip locomotion blend, one foot IK goal per character.
//   CharacterFrame: the characters of a city level, as the gameplay frame has them: every
//     bone carries a mesh piece, the character's object is turned every frame (as its
//     physics body and its controller do), both feet get an IK goal, and every piece's
//     world matrix is read after the stage (as the renderer does). Only the animator stage
//     is timed; the turn before it and the reads after it are not, unless the third
//     argument is 1: then the whole of the characters' transform work in a frame is timed.
//     The second argument is the megabytes of other memory walked between frames, as the
//     rest of a frame evicts the caches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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
constexpr float kWalkSpeed = 1.4f;      // metres per second
constexpr float kFootLift = 0.08f;      // metres a planted foot sits above its animated place
constexpr float kTurnRate = 0.3f;       // radians per second of a character's heading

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

// Both feet, each read from the animated pose the way a ground ray starts at the foot.
struct BothFeetPlanter : Component {
  void OnIK(int) override {
    Animator* a = GetComponent<Animator>();
    Place(*a, HumanBone::LeftFoot, AvatarIKGoal::LeftFoot);
    Place(*a, HumanBone::RightFoot, AvatarIKGoal::RightFoot);
  }
  static void Place(Animator& a, HumanBone bone, AvatarIKGoal goal) {
    const Vector3 foot = a.GetBoneTransform(bone)->position();
    a.SetIKPosition(goal, {foot.x, std::max(foot.y, 0.0f) + kFootLift, foot.z});
    a.SetIKPositionWeight(goal, 1);
  }
  static void Describe(ComponentType<BothFeetPlanter>&) {}
};

void Register() {
  Log::SetQuiet(true);
  Content::SetRoot(SKY_BENCH_CONTENT_DIR);
  RegisterAnimationComponents();
  ComponentRegistry::Global().Register<FootPlanter>("FootPlanter");
  ComponentRegistry::Global().Register<BothFeetPlanter>("BothFeetPlanter");
}

void Crowd(benchmark::State& state) {
  Register();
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

void AddPieces(SceneObject& bone, std::vector<Transform*>& pieces) {
  for (size_t i = 0; i < bone.children().size(); ++i) AddPieces(*bone.children()[i], pieces);
  SceneObject* piece = bone.scene().CreateObject("Piece", &bone);
  piece->transform().SetLocalScale({0.12f, 0.14f, 0.12f});
  pieces.push_back(&piece->transform());
}

void CharacterFrame(benchmark::State& state) {
  Register();
  Engine engine;
  Scene& scene = engine.scene();
  const int count = static_cast<int>(state.range(0));
  std::vector<Transform*> roots, pieces;
  for (int i = 0; i < count; ++i) {
    SceneObject* o = scene.CreateObject("Character");
    o->transform().SetPosition({static_cast<float>(i % 16) * 12, 0.05f, static_cast<float>(i / 16) * 12});
    SceneObject* hips = HumanoidRigBuilder::Build(*o, HumanoidProportions::ForHeight(1.7f), {false});
    AddPieces(*hips, pieces);
    auto* a = o->AddComponent<Animator>();
    if (!a->SetController("animation/humanoid_locomotion.json")) {
      state.SkipWithError("the locomotion controller did not load");
      return;
    }
    a->SetFloat("speed", kWalkSpeed);
    a->Play("Locomotion", 0, static_cast<float>(i % 17) / 17.0f);
    o->AddComponent<BothFeetPlanter>();
    roots.push_back(&o->transform());
  }
  AnimationSystem& system = scene.System<AnimationSystem>();
  float phase = 0;
  Vector3 sink;
  std::vector<uint64_t> evict(state.range(1) * 1024 * 1024 / sizeof(uint64_t));
  const bool wholeFrame = state.range(2) != 0;
  for (auto _ : state) {
    for (size_t i = 0; i < evict.size(); i += 8) evict[i] += 1;
    auto start = std::chrono::steady_clock::now();
    phase += kFrame * kTurnRate;
    for (size_t i = 0; i < roots.size(); ++i)
      roots[i]->SetRotation(Quaternion::AngleAxis((phase + static_cast<float>(i)) * Mathf::Rad2Deg, Vector3::Up()));
    if (!wholeFrame) start = std::chrono::steady_clock::now();
    system.Animate(kFrame);
    auto end = std::chrono::steady_clock::now();
    for (const Transform* p : pieces) sink += p->localToWorldMatrix().Translation();
    if (wholeFrame) end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  benchmark::DoNotOptimize(sink);
  state.counters["characters"] = count;
  state.SetItemsProcessed(state.iterations() * count);  // characters animated
}
BENCHMARK(CharacterFrame)
    ->Args({231, 0, 0})
    ->Args({231, 32, 0})
    ->Args({231, 32, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
