#pragma once
// The street scene both physics benchmarks build: a 100 x 100 block of buildings (a static
// box collider each) on one ground box, and walker bodies standing at street corners near the
// middle as the game's characters stand (a capsule on a frozen-rotation body, optionally a
// trigger probe riding ahead of it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace street {

constexpr int kBlocks = 100;   // 100 x 100 buildings
constexpr float kPitch = 12;   // m between building centres
constexpr float kWidth = 7;    // m; the rest of the pitch is street
constexpr int kWalkers = 231;
constexpr size_t kEvictBytes = 32u << 20;  // walked between rounds by the cold variants
constexpr size_t kCacheLine = 64;

// Touches every cache line of the buffer, so that what the next query reads comes from
// memory, as after the rest of a gameplay frame.
inline void EvictCaches(std::vector<char>& buffer) {
  for (size_t i = 0; i < buffer.size(); i += kCacheLine) buffer[i] = static_cast<char>(buffer[i] + 1);
  benchmark::DoNotOptimize(buffer.data());
}

// The share of rays that hit, and the time a ray.
inline void ReportRays(benchmark::State& state, int64_t hits, int64_t rays) {
  state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(rays);
  state.counters["ns/ray"] = benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Walker i's street corner, at height y.
inline sky::Vector3 WalkerSpot(int i, float y) { return {(i % 16 - 8) * kPitch + kPitch / 2, y, (i / 16 - 7) * kPitch + kPitch / 2}; }

inline void BuildBlock(sky::Scene& scene) {
  sky::SceneObject* ground = scene.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<sky::BoxCollider>()->size = {kBlocks * kPitch, 1, kBlocks * kPitch};
  sky::SceneObject* city = scene.CreateObject("City");
  const float half = kBlocks * kPitch / 2;
  for (int i = 0; i < kBlocks * kBlocks; ++i) {
    const float height = 6 + static_cast<float>((i * 7919) % 23);
    sky::SceneObject* b = scene.CreateObject("Building", city);
    b->transform().SetPosition({(i % kBlocks) * kPitch - half, height / 2, (i / kBlocks) * kPitch - half});
    b->transform().SetLocalScale({kWidth, height, kWidth});
    b->AddComponent<sky::BoxCollider>();
  }
}

inline sky::Rigidbody* AddWalker(sky::Scene& scene, const sky::Vector3& at, bool probe) {
  sky::SceneObject* o = scene.CreateObject("Walker");
  o->transform().SetPosition(at);
  auto* capsule = o->AddComponent<sky::CapsuleCollider>();
  capsule->center = {0, 0.9f, 0};
  capsule->height = 1.8f;
  capsule->radius = 0.3f;
  auto* body = o->AddComponent<sky::Rigidbody>();
  body->mass = 70;
  body->SetFreezeRotation(true);
  if (probe) {
    sky::SceneObject* p = scene.CreateObject("Probe", o);  // a trigger volume ahead of the walker, as the game's
    p->transform().SetLocalPosition({0, 1, 0.4f});
    auto* volume = p->AddComponent<sky::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 0.6f;
  }
  return body;
}

}  // namespace street
