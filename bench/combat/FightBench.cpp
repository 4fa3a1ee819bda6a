// Fights in a block of streets: building the navigation mesh of a 200 m × 200 m block
// from its colliders, and one 50 Hz frame of 30 enemies sensing, hunting on the mesh and
// striking a hero that keeps moving (their attack animations' events land the blows).
// The frame is timed with everything the engine runs but drawing; the same frame with
// the enemies switched off gives the part that is not theirs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "GameStartup.h"
#include "combat/Health.h"
#include "platform/ai/EnemyAIController.h"
#include "platform/ai/NavMeshAgent.h"
#include "platform/ai/Navigation.h"
#include "platform/ai/SightSensor.h"
#include "platform/animation/Animator.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace {

using sky::Vector3;

constexpr float kBlockSize = 200;   // m, the whole block of streets
constexpr float kPeriod = 25;       // m from one street to the next
constexpr float kStreetWidth = 9;   // m
constexpr int kEnemies = 30;
constexpr float kStep = sky::Time::kFixedStep;

void Setup() {
  sky::Content::SetRoot(SKY_BENCH_CONTENT_DIR);
  (void)sky::Layers::Load("project.json");
  skyswing::RegisterAllComponents();
  sky::Log::SetQuiet(true);
}

sky::SceneObject* Box(sky::Scene& scene, const std::string& name, const Vector3& at, const Vector3& size, const char* layer) {
  sky::SceneObject* o = scene.CreateObject(name);
  o->SetLayer(sky::Layers::NameToLayer(layer));
  o->transform().SetPosition(at);
  o->AddComponent<sky::BoxCollider>()->size = size;
  return o;
}

// A ground plate with an 8 × 8 grid of buildings of varying height between the streets.
void BuildStreets(sky::Scene& scene) {
  Box(scene, "Ground", {0, -0.5f, 0}, {kBlockSize, 1, kBlockSize}, "Ground");
  const int blocks = static_cast<int>(kBlockSize / kPeriod);
  const float building = kPeriod - kStreetWidth;
  for (int i = 0; i < blocks; ++i)
    for (int j = 0; j < blocks; ++j) {
      const float height = 10 + static_cast<float>((i * 7 + j * 13) % 5) * 6;
      const Vector3 centre{-kBlockSize / 2 + kPeriod * (i + 0.5f), height / 2, -kBlockSize / 2 + kPeriod * (j + 0.5f)};
      Box(scene, "Building", centre, {building, height, building}, "Obstical");
    }
}

// Walks round one block along the middle of its four streets, at 2 m/s for 4 s, then
// stands for 6 s and fights, so the gang has to keep finding new paths and closing in.
struct Wander : sky::Component {
  float travelled = 0;  // m along the loop
  float clock = 0;      // s
  void OnStep() override {
    clock = std::fmod(clock + kStep, 10.0f);
    if (clock >= 4) return;
    travelled = std::fmod(travelled + 2 * kStep, 4 * kPeriod);
    const int side = static_cast<int>(travelled / kPeriod);
    const float along = travelled - side * kPeriod;
    static constexpr float kCorners[5][2] = {{0, 0}, {kPeriod, 0}, {kPeriod, kPeriod}, {0, kPeriod}, {0, 0}};
    const float* a = kCorners[side];
    const float* b = kCorners[side + 1];
    const float t = along / kPeriod;
    transform().SetPosition({a[0] + (b[0] - a[0]) * t, 0, a[1] + (b[1] - a[1]) * t});
  }
};

sky::SceneObject* Hero(sky::Scene& scene) {
  sky::SceneObject* o = scene.CreateObject("Hero");
  o->SetTag("Player");
  o->SetLayer(sky::Layers::NameToLayer("Player"));
  auto* capsule = o->AddComponent<sky::CapsuleCollider>();
  capsule->radius = 0.3f;
  capsule->center = {0, 0.9f, 0};
  capsule->height = 1.8f;
  o->AddComponent<sky::Rigidbody>()->isKinematic = true;
  auto* health = o->AddComponent<skyswing::Health>();
  health->startingHealth = 1 << 30;  // the fight goes on for the whole run
  o->AddComponent<Wander>();
  return o;
}

// An enemy as its template makes it, without the model: capsule, animator, health, agent,
// controller and the sensor on its detection sphere.
void Enemy(sky::Scene& scene, int index) {
  // Three files of ten down the streets that meet the hero's block, 2 m apart.
  const float across = (index % 2 == 0 ? -1.5f : 1.5f);
  const float down = -12 - 2.0f * static_cast<float>(index / 3);
  static constexpr Vector3 kFiles[3] = {{0, 0, 1}, {1, 0, 0}, {kPeriod, 0, 1}};
  const Vector3 file = kFiles[index % 3];
  const Vector3 at = file.z == 1 ? Vector3{file.x + across, 0, down} : Vector3{down, 0, across};
  sky::SceneObject* o = scene.CreateObject("Enemy " + std::to_string(index));
  o->SetTag("Enemy");
  o->SetLayer(sky::Layers::NameToLayer("Enemy"));
  o->transform().SetPosition(at);
  auto* capsule = o->AddComponent<sky::CapsuleCollider>();
  capsule->radius = 0.3f;
  capsule->center = {0, 0.95f, 0};
  capsule->height = 1.8f;
  o->AddComponent<sky::Rigidbody>()->isKinematic = true;
  (void)o->AddComponent<sky::Animator>()->SetController("enemies/EnemyController.json");
  auto* health = o->AddComponent<skyswing::Health>();
  health->charType = skyswing::Health::CharType::Enemy;
  health->startingHealth = 60;
  health->targetLayer = sky::LayerMask::GetMask({"Player"});
  o->AddComponent<sky::NavMeshAgent>()->SetEnabled(false);
  o->AddComponent<sky::EnemyAIController>()->attackInterval = 2;
  sky::SceneObject* eyes = scene.CreateObject("Detection", o);
  eyes->SetLayer(sky::Layers::NameToLayer("EnemySensor"));
  auto* sphere = eyes->AddComponent<sky::SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 2.5f;
  sphere->center = {0, 1, 0};
  auto* sensor = eyes->AddComponent<sky::SightSensor>();
  sensor->range = 30;
  sensor->viewAngle = 360;
  sensor->obstacleLayers = sky::LayerMask::GetMask({"Default", "Ground", "Obstical", "Player"});
}

sky::NavMeshSettings StreetSettings() {
  sky::NavMeshSettings s;
  s.walkableLayers = sky::LayerMask::GetMask({"Default", "Ground"});
  return s;
}

// The argument is the voxel size in centimetres; 35 is the default.
void BM_NavMeshBuild_Streets200m(benchmark::State& state) {
  Setup();
  sky::Engine engine;
  BuildStreets(engine.scene());
  engine.RunFrame(kStep);
  sky::Navigation& nav = engine.scene().System<sky::Navigation>();
  sky::NavMeshSettings settings = StreetSettings();
  settings.cellSize = static_cast<float>(state.range(0)) / 100;
  for (auto _ : state) {
    if (!nav.Build(settings)) state.SkipWithError("the navigation mesh did not build");
  }
  state.counters["build_ms"] = nav.buildMilliseconds();
}
BENCHMARK(BM_NavMeshBuild_Streets200m)->Arg(30)->Arg(35)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(5);

// One 50 Hz frame (one physics step) of the fight, after 3 s of it; `enemiesOn` 0 runs
// the same scene with the enemies' agents and controllers off.
void BM_FightFrame_30Enemies(benchmark::State& state) {
  const bool enemiesOn = state.range(0) != 0;
  Setup();
  sky::Engine engine;
  sky::Scene& scene = engine.scene();
  BuildStreets(scene);
  Hero(scene);
  for (int i = 0; i < kEnemies; ++i) Enemy(scene, i);
  engine.RunFrame(kStep);
  (void)scene.System<sky::Navigation>().Build(StreetSettings());
  for (auto* health : scene.FindComponents<skyswing::Health>())
    if (health->charType == skyswing::Health::CharType::Enemy) health->EnableNavMesh();
  if (!enemiesOn) {
    for (auto* ai : scene.FindComponents<sky::EnemyAIController>()) ai->SetEnabled(false);
    for (auto* agent : scene.FindComponents<sky::NavMeshAgent>()) agent->SetEnabled(false);
  }
  for (int i = 0; i < 150; ++i) engine.RunFrame(kStep);
  auto* hero = scene.FindWithTag("Player")->GetComponent<skyswing::Health>();
  const int before = hero->currentHealth;
  int fighting = 0;
  for (auto _ : state) engine.RunFrame(kStep);
  int hunting = 0;
  for (auto* ai : scene.FindComponents<sky::EnemyAIController>()) {
    fighting += ai->mode() == sky::EnemyAIController::Mode::Fight;
    hunting += ai->alerted();
  }
  state.counters["hunting"] = hunting;

  // Blows that landed per second of game time: the gang really fights.
  const double gameSeconds = static_cast<double>(state.iterations()) * kStep;
  state.counters["blows_per_game_s"] = (before - hero->currentHealth) / 20.0 / gameSeconds;
  state.counters["fighting"] = fighting;
}
BENCHMARK(BM_FightFrame_30Enemies)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
