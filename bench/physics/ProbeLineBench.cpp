// The probe lines of a street crowd: the block of 100 x 100 buildings on its ground and 200
// standing bystanders (a kinematic body with one box collider raised to its middle, as the
// game's bystanders are built), each casting a line a metre ahead from a metre above its
// feet, from inside its own box, as they do every physics step to turn away from what is
// in their way. Every fourth one stands by a building, where some of its lines
// meet the walls. The headings turn a little between rounds, so the lines take every
// direction across the grid's cells. The evicted variant walks 32 MB between rounds
// (untimed), as the rest of a gameplay frame does to the caches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "StreetCrowd.h"

namespace {

using sky::Vector3;

constexpr int kBystanders = 200;
constexpr float kProbeHeight = 1;  // m above the feet
constexpr float kProbeLength = 1;  // m ahead
constexpr float kTurnPerRound = 0.05f;  // rad
const Vector3 kNearBuilding(1.8f, 0, 2.8f);  // from a street corner, 0.7 m off a wall

void AddBystander(sky::Scene& scene, const Vector3& at) {
  sky::SceneObject* o = scene.CreateObject("Bystander");
  o->transform().SetPosition(at);
  auto* box = o->AddComponent<sky::BoxCollider>();
  box->size = {0.5f, 1.75f, 0.4f};
  box->center = {0, 0.875f, 0};
  auto* body = o->AddComponent<sky::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
}

void CastProbes(benchmark::State& state, bool evict) {
  sky::Layers::ResetToDefaults();
  sky::Engine engine;
  engine.SwapScene(std::make_unique<sky::Scene>());
  sky::Scene& scene = engine.scene();
  street::BuildBlock(scene);
  std::vector<Vector3> feet;
  for (int i = 0; i < kBystanders; ++i) {
    feet.push_back(street::WalkerSpot(i, 0.05f) + (i % 4 == 0 ? kNearBuilding : Vector3(0, 0, 0)));
    AddBystander(scene, feet.back());
  }
  for (int i = 0; i < 5; ++i) scene.System<sky::PhysicsWorld>().PhysicsStep(sky::Time::kFixedStep);
  std::vector<char> evicted(evict ? street::kEvictBytes : 0);
  int64_t hits = 0, rays = 0;
  float phase = 0;
  sky::RaycastHit hit;
  for (auto _ : state) {
    if (evict) {
      state.PauseTiming();
      street::EvictCaches(evicted);
      state.ResumeTiming();
    }
    phase += kTurnPerRound;
    for (int i = 0; i < kBystanders; ++i) {
      const float heading = phase + static_cast<float>(i);
      const Vector3 start = feet[static_cast<size_t>(i)] + Vector3(0, kProbeHeight, 0);
      hits += sky::Physics::Linecast(start, start + Vector3(std::sin(heading), 0, std::cos(heading)) * kProbeLength, hit);
      ++rays;
    }
  }
  street::ReportRays(state, hits, rays);
}

void CityProbeLines(benchmark::State& state) { CastProbes(state, false); }
BENCHMARK(CityProbeLines)->Unit(benchmark::kMicrosecond);

void CityProbeLinesEvicted(benchmark::State& state) { CastProbes(state, true); }
BENCHMARK(CityProbeLinesEvicted)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
