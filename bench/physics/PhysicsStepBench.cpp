// One physics step of a busy scene (500 dynamic bodies falling onto and resting on a
// static ground, 200 ray casts and 50 overlap spheres per step), through the engine's
// physics layer and through Bullet driven directly, side by side. Each run of 250 steps
// (5 s: fall, impact, pile-up, rest) is rebuilt untimed, so both average the same mix.
// The city variant adds 10,000 static posts beside the pile, as a level's buildings, at
// 100 to 2,000 bodies; its raw Bullet world refreshes only awake bounds, as the engine's
// does (Bullet's default refreshes every static's bounds every step).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "StreetCrowd.h"

namespace {

using sky::Vector3;

constexpr int kBodies = 500;
constexpr int kRays = 200;
constexpr int kOverlaps = 50;
constexpr int kStepsPerRun = 250;
constexpr int kRuns = 4;  // whole runs per measurement, so both sides average the same steps
constexpr float kDt = sky::Time::kFixedStep;  // s
constexpr float kSpacing = 1.5f;              // m between bodies at the start
constexpr float kOverlapRadius = 1;           // m
constexpr float kRayHeight = 20;              // m
constexpr int kCityStatics = 10000;
constexpr float kPostPitch = 3;               // m between static posts
constexpr float kPostsStart = 60;             // m: the posts start beyond the ground's edge

// The least-disturbed repetition: the machine is shared, and noise only ever adds time.
double MinOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

Vector3 BodyStart(int i) {
  // 10 × 10 columns, 5 bodies high, offset by layer so that they tumble.
  const int layer = i / 100, column = i % 100;
  return {(column % 10 - 4.5f) * kSpacing + 0.3f * layer, 1 + layer * kSpacing, (column / 10 - 4.5f) * kSpacing};
}
Vector3 PostAt(int i) { return {kPostsStart + (i % 100) * kPostPitch, 0.5f, -150 + (i / 100) * kPostPitch}; }
Vector3 RayStart(int i) { return {(i % 20 - 9.5f) * 0.75f, kRayHeight, (i / 20 - 4.5f) * 1.5f}; }
Vector3 OverlapCentre(int i) { return {(i % 10 - 4.5f) * 1.5f, 0.5f, (i / 10 - 2) * 3.0f}; }

// ---- through the engine ----------------------------------------------------------

void BuildEngineScene(sky::Engine& engine, int bodies = kBodies, int statics = 0) {
  engine.SwapScene(std::make_unique<sky::Scene>());
  sky::Scene& scene = engine.scene();
  sky::SceneObject* ground = scene.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<sky::BoxCollider>()->size = {100, 1, 100};
  sky::SceneObject* posts = scene.CreateObject("Posts");
  for (int i = 0; i < statics; ++i) {
    sky::SceneObject* post = scene.CreateObject("Post", posts);
    post->transform().SetPosition(PostAt(i));
    post->AddComponent<sky::BoxCollider>();
  }
  for (int i = 0; i < bodies; ++i) {
    sky::SceneObject* o = scene.CreateObject("Body");
    o->transform().SetPosition(BodyStart(i));
    if (i % 2) o->AddComponent<sky::BoxCollider>();
    else o->AddComponent<sky::SphereCollider>();
    o->AddComponent<sky::Rigidbody>()->angularDrag = 0;
  }
  // Shapes and Bullet bodies are made here, untimed, as RawWorld makes them in its
  // constructor: otherwise the first timed step would carry building 500 bodies.
  scene.System<sky::PhysicsWorld>().SyncTransforms();
}

// The step's ray casts and overlap spheres through the engine; counts what they found.
void EngineQueries(int64_t& hits, int64_t& found) {
  sky::RaycastHit hit;
  for (int r = 0; r < kRays; ++r) hits += sky::Physics::Raycast(RayStart(r), {0, -1, 0}, hit, 2 * kRayHeight);
  for (int o = 0; o < kOverlaps; ++o) found += static_cast<int64_t>(sky::Physics::OverlapSphere(OverlapCentre(o), kOverlapRadius).size());
}

void EngineStep(benchmark::State& state) {
  sky::Layers::ResetToDefaults();
  sky::Engine engine;
  int64_t hits = 0, found = 0;
  int step = kStepsPerRun;
  for (auto _ : state) {
    if (step == kStepsPerRun) {
      state.PauseTiming();
      BuildEngineScene(engine);
      step = 0;
      state.ResumeTiming();
    }
    sky::PhysicsWorld& world = engine.scene().System<sky::PhysicsWorld>();
    world.PhysicsStep(kDt);
    if (state.range(0) == 0) {
      ++step;
      continue;
    }
    EngineQueries(hits, found);
    ++step;
  }
  state.counters["hits/step"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
  state.counters["overlaps/step"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
BENCHMARK(EngineStep)->ArgName("queries")->Arg(1)->Arg(0)->Iterations(kStepsPerRun * kRuns)->ComputeStatistics("min", MinOf)->Unit(benchmark::kMillisecond);

// ---- Bullet driven directly --------------------------------------------------------

struct RawWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape groundShape{btVector3(50, 0.5f, 50)};
  btSphereShape sphere{0.5f};
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit RawWorld(int count = kBodies, int statics = 0) {
    world.setGravity(btVector3(0, -9.81f, 0));
    if (statics > 0) world.setForceUpdateAllAabbs(false);
    Add(groundShape, 0, {0, -0.5f, 0});
    for (int i = 0; i < statics; ++i) {
      const Vector3 p = PostAt(i);
      Add(box, 0, {p.x, p.y, p.z});
    }
    for (int i = 0; i < count; ++i) {
      const Vector3 p = BodyStart(i);
      Add(i % 2 ? static_cast<btCollisionShape&>(box) : sphere, 1, {p.x, p.y, p.z});
    }
  }
  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Add(btCollisionShape& shape, btScalar mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    auto body = std::make_unique<btRigidBody>(info);
    body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body->setSleepingThresholds(sky::PhysicsConstants::kSleepLinear, sky::PhysicsConstants::kSleepAngular);
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
  }
};

struct RawOverlap : btCollisionWorld::ContactResultCallback {
  explicit RawOverlap(const btCollisionObject& q) : query(q) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                           int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other = w0->getCollisionObject() == &query ? w1->getCollisionObject() : w0->getCollisionObject();
    if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
    return 0;
  }
  const btCollisionObject& query;
  std::vector<const btCollisionObject*> found;
};

// The same queries on Bullet directly.
void BulletQueries(RawWorld& raw, btSphereShape& probe, int64_t& hits, int64_t& found) {
  for (int r = 0; r < kRays; ++r) {
    const Vector3 s = RayStart(r);
    const btVector3 from(s.x, s.y, s.z), to(s.x, s.y - 2 * kRayHeight, s.z);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    raw.world.rayTest(from, to, ray);
    hits += ray.hasHit();
  }
  for (int o = 0; o < kOverlaps; ++o) {
    const Vector3 c = OverlapCentre(o);
    btCollisionObject query;
    query.setCollisionShape(&probe);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
    RawOverlap overlap(query);
    raw.world.contactTest(&query, overlap);
    found += static_cast<int64_t>(overlap.found.size());
  }
}

void BulletStep(benchmark::State& state) {
  std::unique_ptr<RawWorld> raw;
  int64_t hits = 0, found = 0;
  int step = kStepsPerRun;
  btSphereShape probe(kOverlapRadius);
  for (auto _ : state) {
    if (step == kStepsPerRun) {
      state.PauseTiming();
      raw.reset();
      raw = std::make_unique<RawWorld>();
      step = 0;
      state.ResumeTiming();
    }
    raw->world.stepSimulation(kDt, 0, kDt);
    if (state.range(0) == 0) {
      ++step;
      continue;
    }
    BulletQueries(*raw, probe, hits, found);
    ++step;
  }
  state.counters["hits/step"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
  state.counters["overlaps/step"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
BENCHMARK(BulletStep)->ArgName("queries")->Arg(1)->Arg(0)->Iterations(kStepsPerRun * kRuns)->ComputeStatistics("min", MinOf)->Unit(benchmark::kMillisecond);

// ---- side by side -----------------------------------------------------------------

// One whole run (kStepsPerRun steps with the queries) of each world, alternating, so that
// both see the same machine: the shared machine's load drifts more between two separate
// benchmarks than between two neighbouring runs. Reports the median of the per-pair ratios.
double TimeEngineRun(sky::Engine& engine, int bodies = kBodies, int statics = 0) {
  BuildEngineScene(engine, bodies, statics);
  sky::PhysicsWorld& world = engine.scene().System<sky::PhysicsWorld>();
  int64_t hits = 0, found = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int step = 0; step < kStepsPerRun; ++step) {
    world.PhysicsStep(kDt);
    EngineQueries(hits, found);
  }
  benchmark::DoNotOptimize(hits + found);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TimeBulletRun(int bodies = kBodies, int statics = 0) {
  auto raw = std::make_unique<RawWorld>(bodies, statics);
  btSphereShape probe(kOverlapRadius);
  int64_t hits = 0, found = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int step = 0; step < kStepsPerRun; ++step) {
    raw->world.stepSimulation(kDt, 0, kDt);
    BulletQueries(*raw, probe, hits, found);
  }
  benchmark::DoNotOptimize(hits + found);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SideBySide(benchmark::State& state) {
  sky::Layers::ResetToDefaults();
  sky::Engine engine;
  std::vector<double> ratios;
  double engineSeconds = 0, bulletSeconds = 0;
  for (auto _ : state) {
    // Alternate which goes first, so neither always runs on a warmer cache.
    const bool engineFirst = ratios.size() % 2 == 0;
    const double a = engineFirst ? TimeEngineRun(engine) : TimeBulletRun();
    const double b = engineFirst ? TimeBulletRun() : TimeEngineRun(engine);
    const double ours = engineFirst ? a : b, theirs = engineFirst ? b : a;
    engineSeconds += ours;
    bulletSeconds += theirs;
    ratios.push_back(ours / theirs);
  }
  std::sort(ratios.begin(), ratios.end());
  const double steps = static_cast<double>(state.iterations()) * kStepsPerRun;
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.counters["ours_ms/step"] = 1000 * engineSeconds / steps;
  state.counters["bullet_ms/step"] = 1000 * bulletSeconds / steps;
}
BENCHMARK(SideBySide)->Iterations(12)->Unit(benchmark::kMillisecond);

// The same alternation with a city's statics, at several pile sizes.
void CitySideBySide(benchmark::State& state) {
  sky::Layers::ResetToDefaults();
  sky::Engine engine;
  const int bodies = static_cast<int>(state.range(0));
  std::vector<double> ratios;
  double engineSeconds = 0, bulletSeconds = 0;
  for (auto _ : state) {
    const bool engineFirst = ratios.size() % 2 == 0;
    const double a = engineFirst ? TimeEngineRun(engine, bodies, kCityStatics) : TimeBulletRun(bodies, kCityStatics);
    const double b = engineFirst ? TimeBulletRun(bodies, kCityStatics) : TimeEngineRun(engine, bodies, kCityStatics);
    const double ours = engineFirst ? a : b, theirs = engineFirst ? b : a;
    engineSeconds += ours;
    bulletSeconds += theirs;
    ratios.push_back(ours / theirs);
  }
  std::sort(ratios.begin(), ratios.end());
  const double steps = static_cast<double>(state.iterations()) * kStepsPerRun;
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.counters["ours_ms/step"] = 1000 * engineSeconds / steps;
  state.counters["bullet_ms/step"] = 1000 * bulletSeconds / steps;
  state.counters["statics"] = kCityStatics;
}
BENCHMARK(CitySideBySide)->ArgName("bodies")->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(4)->Unit(benchmark::kMillisecond);

// ---- rays in a city ---------------------------------------------------------------

// The foot rays of a street crowd: a block of 100 x 100 buildings (static boxes) on a
// ground, 231 standing capsule bodies, and two short rays down at each one's feet,
// starting inside its own capsule, as foot placement casts them every frame.
constexpr int kWalkers = street::kWalkers;

Vector3 WalkerAt(int i) { return street::WalkerSpot(i, 0); }

void BuildStreets(sky::Engine& engine, bool probes = false) {
  engine.SwapScene(std::make_unique<sky::Scene>());
  sky::Scene& scene = engine.scene();
  street::BuildBlock(scene);
  for (int i = 0; i < kWalkers; ++i) street::AddWalker(scene, WalkerAt(i), probes);
  for (int i = 0; i < 5; ++i) scene.System<sky::PhysicsWorld>().PhysicsStep(kDt);  // statics settle into the fixed tree
}

void CityFootRays(benchmark::State& state) {
  sky::Layers::ResetToDefaults();
  sky::Engine engine;
  BuildStreets(engine);
  int64_t hits = 0, rays = 0;
  sky::RaycastHit hit;
  for (auto _ : state) {
    for (int i = 0; i < kWalkers; ++i) {
      const Vector3 at = WalkerAt(i);
      for (const float side : {-0.1f, 0.1f}) {
        hits += sky::Physics::Raycast(at + Vector3(side, 0.55f, 0), {0, -1, 0}, hit, 1.0f);
        ++rays;
      }
    }
  }
  street::ReportRays(state, hits, rays);
}
BENCHMARK(CityFootRays)->Unit(benchmark::kMicrosecond);

// The same rays while the crowd walks, each with a trigger probe on a child ahead of it:
// a physics step (untimed) before each frame's rays, the bodies turning slowly. The
// evicted variant also walks 32 MB between the step and the rays (untimed), as the rest
// of a gameplay frame does to the caches: what the rays cost in the game, cold.

void WalkAndCast(benchmark::State& state, bool evict) {
  sky::Layers::ResetToDefaults();
  sky::Engine engine;
  BuildStreets(engine, true);
  sky::Scene& scene = engine.scene();
  std::vector<sky::Rigidbody*> bodies;
  for (sky::Rigidbody* b : scene.FindComponents<sky::Rigidbody>()) bodies.push_back(b);
  std::vector<char> evicted(evict ? street::kEvictBytes : 0);
  int64_t hits = 0, rays = 0;
  float phase = 0;
  sky::RaycastHit hit;
  for (auto _ : state) {
    state.PauseTiming();
    phase += kDt * 0.3f;
    for (size_t i = 0; i < bodies.size(); ++i) {
      const float heading = phase + static_cast<float>(i);
      bodies[i]->velocity = Vector3(std::sin(heading), 0, std::cos(heading)) * 1.4f + Vector3(0, bodies[i]->velocity.y, 0);
    }
    scene.System<sky::PhysicsWorld>().PhysicsStep(kDt);
    street::EvictCaches(evicted);
    state.ResumeTiming();
    for (sky::Rigidbody* b : bodies) {
      const Vector3 at = b->transform().position();
      for (const float side : {-0.1f, 0.1f}) {
        hits += sky::Physics::Raycast(at + Vector3(side, 0.55f, 0), {0, -1, 0}, hit, 1.0f);
        ++rays;
      }
    }
  }
  street::ReportRays(state, hits, rays);
}

void CityFootRaysWalking(benchmark::State& state) { WalkAndCast(state, false); }
BENCHMARK(CityFootRaysWalking)->Unit(benchmark::kMicrosecond);

void CityFootRaysWalkingEvicted(benchmark::State& state) { WalkAndCast(state, true); }
BENCHMARK(CityFootRaysWalkingEvicted)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
