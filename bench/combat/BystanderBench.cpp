// 200 bystanders from the crowd's look templates walking a block of streets (3 x 3
// blocks inside outer walls), animated by their stroll clip with root motion and probing
// every physics step. One iteration is one engine frame of 0.02 s, so exactly one physics
// step a frame (more than a 60 Hz frame averages). No window: rendering is not measured.
//
//   Probes:   what the bystanders' own logic costs a step: every PopulationScript's
//             step callback (the line cast and the turn) in the walked scene.
//   Frame:    the whole frame with their animation, root motion, kinematic bodies moved
//             by it, the physics step and the probes.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameStartup.h"
#include "combat/PopulationScript.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateRef.h"

namespace skyswing {
namespace {

constexpr int kBystanders = 200;
constexpr float kStep = 0.02f;      // seconds, one physics step a frame
constexpr int kBlocks = 3;          // a side
constexpr float kBlockSize = 24;    // m, a building's footprint side
constexpr float kStreetWidth = 12;  // m, pavement to pavement
constexpr float kPavementInset = 1.5f;  // m from the facade where the crowd walks
constexpr float kWarmUpSeconds = 2;

const char* const kLooks[] = {"bystanders/LookOffice.json", "bystanders/LookCasual.json", "bystanders/LookDress.json",
                              "bystanders/LookElder.json", "bystanders/LookStocky.json"};

void StaticBox(sky::Scene& scene, const sky::Vector3& at, const sky::Vector3& size) {
  sky::SceneObject* o = scene.CreateObject("Block");
  o->transform().SetPosition(at);
  o->AddComponent<sky::BoxCollider>()->size = size;
}

struct Streets {
  sky::Engine engine;
  std::vector<sky::Handle<PopulationScript>> people;

  Streets() {
    sky::Log::SetQuiet(true);
    (void)LoadProject();
    sky::Content::SetRoot(SKY_BENCH_CONTENT_DIR);
    RegisterAllComponents();
    sky::Scene& scene = engine.scene();
    const float pitch = kBlockSize + kStreetWidth;
    const float extent = kBlocks * pitch + kStreetWidth;  // m, wall to wall
    StaticBox(scene, {extent / 2, -0.5f, extent / 2}, {extent, 1, extent});
    for (int side = 0; side < 4; ++side) {  // outer walls
      const bool alongX = side % 2 == 0;
      const float at = side < 2 ? 0 : extent;
      StaticBox(scene, alongX ? sky::Vector3{extent / 2, 1.5f, at} : sky::Vector3{at, 1.5f, extent / 2},
                alongX ? sky::Vector3{extent, 3, 1} : sky::Vector3{1, 3, extent});
    }
    struct Lane {
      sky::Vector3 from, along;
    };
    std::vector<Lane> lanes;
    for (int bx = 0; bx < kBlocks; ++bx)
      for (int bz = 0; bz < kBlocks; ++bz) {
        const float x0 = kStreetWidth + bx * pitch, z0 = kStreetWidth + bz * pitch;
        StaticBox(scene, {x0 + kBlockSize / 2, 6, z0 + kBlockSize / 2}, {kBlockSize, 12, kBlockSize});
        const float in = kPavementInset, s = kBlockSize;
        lanes.push_back({{x0 - in, 0, z0}, {0, 0, 1}});          // west side, going north
        lanes.push_back({{x0, 0, z0 + s + in}, {1, 0, 0}});      // north side, going east
        lanes.push_back({{x0 + s + in, 0, z0 + s}, {0, 0, -1}}); // east side, going south
        lanes.push_back({{x0 + s, 0, z0 - in}, {-1, 0, 0}});     // south side, going west
      }
    const int perLane = (kBystanders + static_cast<int>(lanes.size()) - 1) / static_cast<int>(lanes.size());
    const float spacing = kBlockSize / static_cast<float>(perLane);
    for (int i = 0; i < kBystanders; ++i) {
      const Lane& lane = lanes[static_cast<size_t>(i) % lanes.size()];
      const int slot = i / static_cast<int>(lanes.size());
      const sky::Vector3 at = lane.from + lane.along * ((static_cast<float>(slot) + 0.5f) * spacing);
      sky::SceneObject* o = scene.Instantiate(sky::TemplateRef(kLooks[i % 5]), at,
                                              sky::Quaternion::LookRotation(lane.along, sky::Vector3::Up()));
      if (o) people.emplace_back(o->GetComponent<PopulationScript>());
    }
    for (float t = 0; t < kWarmUpSeconds; t += kStep) engine.RunFrame(kStep);
  }
};

void BystanderProbes(benchmark::State& state) {
  Streets streets;
  if (streets.people.size() != kBystanders) return state.SkipWithError("the look templates did not load");
  for (auto _ : state)
    for (const auto& p : streets.people) p->OnStep();
  state.counters["bystanders"] = kBystanders;
}
BENCHMARK(BystanderProbes)->Unit(benchmark::kMicrosecond);

void BystanderFrame(benchmark::State& state) {
  Streets streets;
  if (streets.people.size() != kBystanders) return state.SkipWithError("the look templates did not load");
  std::vector<sky::Vector3> start;
  for (const auto& p : streets.people) start.push_back(p->transform().position());
  for (auto _ : state) streets.engine.RunFrame(kStep);
  int gone = 0;
  float walked = 0;
  for (size_t i = 0; i < streets.people.size(); ++i) {
    const auto& p = streets.people[i];
    gone += !p || p->isdead;
    if (p) walked += sky::Vector3::Distance(p->transform().position(), start[i]);
  }
  state.counters["bystanders"] = kBystanders;
  state.counters["dead"] = gone;  // stays 0: nothing here can kill them, they turn away from each other
  state.counters["metres_from_start"] = walked / static_cast<float>(kBystanders);  // they do walk
}
BENCHMARK(BystanderFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skyswing

BENCHMARK_MAIN();
