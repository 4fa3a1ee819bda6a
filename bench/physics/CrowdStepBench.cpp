// The physics step of a street crowd in a city: a block of 100 x 100 buildings (static
// boxes) on a ground, and 231 walkers, each a capsule body standing on its feet (centre
// raised half its height, rotation frozen) with a trigger probe riding it ahead of its
// chest. Before every step each walker is steered as a character controller steers it: a
// new heading turned into its velocity and its facing. Only the physics world's step is
// timed; this is the physics share of a gameplay frame without the rest of the game.
// The second variant gives each walker a skeleton of 22 bones with a mesh piece on each,
// whose world poses are read after every step (as drawing reads them), and walks 32 MB
// between steps (as the rest of a frame does to the caches): what a step pays in the game.
// CityKinematicCrowdStep moves the walkers as the game's characters are moved: kinematic
// bodies placed by their transforms, each carrying a large sensor volume.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "StreetCrowd.h"

namespace {

using sky::Vector3;

constexpr int kCrowd = street::kWalkers;
constexpr float kWalkSpeed = 1.4f;       // m/s
constexpr float kTurnRate = 0.3f;        // rad/s of the heading
constexpr int kSettleSteps = 50;         // untimed: statics settle into the fixed tree, walkers start walking
constexpr float kDt = sky::Time::kFixedStep;  // s
constexpr int kBones = 22;                    // of a walker's skeleton, in the second variant

struct Walker {
  sky::Rigidbody* body;
  float phase;
};

// A humanoid-like tree: a spine of bones with two arms and two legs hanging off it, a
// mesh piece on every bone. Returns the pieces.
void AddSkeleton(sky::Scene& scene, sky::SceneObject& root, std::vector<sky::Transform*>& pieces) {
  std::vector<sky::SceneObject*> bones{scene.CreateObject("Hips", &root)};
  bones.back()->transform().SetLocalPosition({0, 0.95f, 0});
  for (int i = 1; i < kBones; ++i) {
    // Bones 1-5 continue the spine; each limb after that is a chain of four.
    const int limb = i < 6 ? -1 : (i - 6) / 4;
    sky::SceneObject* parent = limb < 0 || (i - 6) % 4 ? bones.back() : bones[limb < 2 ? 4 : 0];
    sky::SceneObject* bone = scene.CreateObject("Bone", parent);
    bone->transform().SetLocalPosition({limb < 0 ? 0 : (limb % 2 ? 0.15f : -0.15f), limb < 0 ? 0.12f : -0.2f, 0});
    bones.push_back(bone);
  }
  for (sky::SceneObject* bone : bones) {
    sky::SceneObject* piece = scene.CreateObject("Piece", bone);
    piece->transform().SetLocalScale({0.12f, 0.14f, 0.12f});
    pieces.push_back(&piece->transform());
  }
}

std::vector<Walker> BuildCrowd(sky::Scene& scene, std::vector<sky::Transform*>* pieces) {
  street::BuildBlock(scene);
  std::vector<Walker> crowd;
  for (int i = 0; i < kCrowd; ++i) {
    sky::Rigidbody* body = street::AddWalker(scene, street::WalkerSpot(i, 0.05f), true);
    if (pieces) AddSkeleton(scene, body->gameObject(), *pieces);
    crowd.push_back({body, static_cast<float>(i)});
  }
  return crowd;
}

void Steer(std::vector<Walker>& crowd) {
  for (Walker& w : crowd) {
    w.phase += kDt * kTurnRate;
    const Vector3 heading(std::sin(w.phase), 0, std::cos(w.phase));
    w.body->velocity = heading * kWalkSpeed + Vector3(0, w.body->velocity.y, 0);
    w.body->transform().SetRotation(sky::Quaternion::LookRotation(heading));
  }
}

// The rest of the frame, untimed: the pieces' world poses read, the caches walked over.
double RestOfFrame(const std::vector<sky::Transform*>& pieces, std::vector<char>& evict) {
  double sum = 0;
  for (const sky::Transform* t : pieces) sum += t->localToWorldMatrix().m[12];
  street::EvictCaches(evict);
  return sum;
}

void CityCrowdStep(benchmark::State& state) {
  const bool inGame = state.range(0) == 1;
  sky::Layers::ResetToDefaults();
  sky::Engine engine;
  sky::Scene& scene = engine.scene();
  std::vector<sky::Transform*> pieces;
  std::vector<Walker> crowd = BuildCrowd(scene, inGame ? &pieces : nullptr);
  std::vector<char> evict(inGame ? street::kEvictBytes : 0);  // walked between steps
  sky::PhysicsWorld& world = scene.System<sky::PhysicsWorld>();
  for (int i = 0; i < kSettleSteps; ++i) {
    Steer(crowd);
    world.PhysicsStep(kDt);
  }
  double sink = 0;
  double iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Steer(crowd);
    sink += RestOfFrame(pieces, evict);
    state.ResumeTiming();
    world.PhysicsStep(kDt);
    iterations += world.solverIterationCount();
  }
  benchmark::DoNotOptimize(sink);
  state.counters["contact_pairs"] = static_cast<double>(world.contactPairCount());
  // Solver iterations of a step, summed over its groups of islands, on average.
  state.counters["solver_iterations"] = iterations / static_cast<double>(state.iterations());
  state.counters["solver_groups"] = static_cast<double>(world.solverGroupCount());
}
BENCHMARK(CityCrowdStep)->ArgName("in_game")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The crowd as the game's characters move it: kinematic bodies (a capsule raised onto its
// feet) moved and turned by their transforms before every step, each carrying a sensor
// volume on a child, raised to its chest and reaching past the street's sides: the volumes
// overlap the ground and the buildings beside them all the time.
constexpr float kSensorRadius = 2.5f;  // m
constexpr float kSensorHeight = 1;     // m above the feet

struct KinematicWalker {
  sky::Transform* transform;
  float phase;
};

void CityKinematicCrowdStep(benchmark::State& state) {
  sky::Layers::ResetToDefaults();
  sky::Engine engine;
  sky::Scene& scene = engine.scene();
  street::BuildBlock(scene);
  std::vector<KinematicWalker> crowd;
  for (int i = 0; i < kCrowd; ++i) {
    sky::Rigidbody* body = street::AddWalker(scene, street::WalkerSpot(i, 0), false);
    body->isKinematic = true;
    sky::SceneObject* sensor = scene.CreateObject("Sensor", &body->gameObject());
    auto* volume = sensor->AddComponent<sky::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = kSensorRadius;
    volume->center = {0, kSensorHeight, 0};
    crowd.push_back({&body->transform(), static_cast<float>(i)});
  }
  const auto walk = [&] {
    for (KinematicWalker& w : crowd) {
      w.phase += kDt * kTurnRate;
      const Vector3 heading(std::sin(w.phase), 0, std::cos(w.phase));
      w.transform->SetPositionAndRotation(w.transform->position() + heading * (kWalkSpeed * kDt), sky::Quaternion::LookRotation(heading));
    }
  };
  sky::PhysicsWorld& world = scene.System<sky::PhysicsWorld>();
  for (int i = 0; i < kSettleSteps; ++i) {
    walk();
    world.PhysicsStep(kDt);
  }
  for (auto _ : state) {
    state.PauseTiming();
    walk();
    state.ResumeTiming();
    world.PhysicsStep(kDt);
  }
  state.counters["contact_pairs"] = static_cast<double>(world.contactPairCount());
}
BENCHMARK(CityKinematicCrowdStep)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
