/*
 * Reads the finished city plan once, at creation, and turns each block into four walking lanes and
 * four rail colliders. OnCreate checks its inputs before it creates anything, so a failed check
 * leaves the scene unchanged. Lanes and AddBarriers both inset the block's rectangle, each by its
 * own distance from the kerb. The CityBuilder must have built its plan before this component is
 * created, since nothing here tries again later.
 */
#include "combat/CityCrowd.h"

#include <fmt/format.h>

#include "combat/BystanderCrowd.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "world/CityBuilder.h"

namespace skyswing {

using sky::Vector3;

namespace {
constexpr float kProbeHeight = 1;        // m above the pavement: where a bystander's probe runs
constexpr float kBarrierHeight = 0.3f;   // m: a band round the probe, so other casts rarely meet it
constexpr float kBarrierThickness = 0.1f;
}  // namespace

// Each lane ends at the corner where the next begins, and the fourth ends where the first began.
// With x0 = 0, x1 = 60 and an inset of 1.8, the corners lie at x = 1.8 and 58.2.
std::vector<std::pair<Vector3, Vector3>> CityCrowd::Lanes(const CityBlock& b, float in, float y) {
  const Vector3 sw(b.x0 + in, y, b.z0 + in), se(b.x1 - in, y, b.z0 + in);
  const Vector3 nw(b.x0 + in, y, b.z1 - in), ne(b.x1 - in, y, b.z1 - in);
  return {{se, sw}, {sw, nw}, {nw, ne}, {ne, se}};
}

void CityCrowd::AddBarriers(sky::SceneObject& parent, const CityBlock& b, float kerbHeight, int layer) {
  const float in = barrierFromKerb, y = kerbHeight + kProbeHeight;
  // The extra thickness carries each rail half a thickness past the corner points, so neighbouring
  // rails overlap and leave no gap. A 60 m side with an inset of 0.7 gets a rail of 60 - 1.4 + 0.1
  // = 58.7 m.
  const float w = b.x1 - b.x0 - 2 * in + kBarrierThickness, d = b.z1 - b.z0 - 2 * in + kBarrierThickness;
  const float cx = (b.x0 + b.x1) * 0.5f, cz = (b.z0 + b.z1) * 0.5f;
  const struct {
    Vector3 centre, size;
  } sides[] = {{{cx, y, b.z0 + in}, {w, kBarrierHeight, kBarrierThickness}},
               {{cx, y, b.z1 - in}, {w, kBarrierHeight, kBarrierThickness}},
               {{b.x0 + in, y, cz}, {kBarrierThickness, kBarrierHeight, d}},
               {{b.x1 - in, y, cz}, {kBarrierThickness, kBarrierHeight, d}}};
  sky::SceneObject* block = scene().CreateObject(fmt::format("Block {}-{}", b.ix, b.iz), &parent);
  for (const auto& side : sides) {
    sky::SceneObject* rail = scene().CreateObject("Rail", block);
    rail->SetLayer(layer);
    rail->transform().SetPosition(side.centre);
    rail->AddComponent<sky::BoxCollider>()->size = side.size;
  }
}

void CityCrowd::OnCreate() {
  const CityBuilder* builder = city ? city->GetComponent<CityBuilder>() : nullptr;
  if (!builder || !builder->built()) {
    sky::Log::Warning("CityCrowd on '{}': 'city' has no built CityBuilder; nobody placed", gameObject().Path());
    return;
  }
  if (!BystanderCrowd::CheckSettings(gameObject(), looks, spacing)) return;
  const int layer = sky::Layers::NameToLayer(barrierLayer);
  // A missing layer costs only the rails: the negative index is tested again in the loop, and the
  // people are still placed.
  if (layer < 0) sky::Log::Warning("CityCrowd on '{}': no layer '{}'; the pavements have no rails", gameObject().Path(), barrierLayer);
  const CityPlan& plan = builder->plan();
  const float y = plan.settings.kerbHeight;
  sky::SceneObject* rails = scene().CreateObject("Rails", &gameObject());
  sky::SceneObject* people = scene().CreateObject("People", &gameObject());
  // Seeded once, before the loops; seeding inside them would start each lane from the same state.
  uint32_t state = BystanderCrowd::FirstState(seed);
  for (const CityBlock& block : plan.blocks) {
    if (layer >= 0) AddBarriers(*rails, block, y, layer);
    for (const auto& [from, to] : Lanes(block, laneFromKerb, y))
      BystanderCrowd::PlaceLane(*people, looks, from, to, spacing, jitter, state);
  }
}

void CityCrowd::Describe(sky::ComponentType<CityCrowd>& t) {
  t.Field("city", &CityCrowd::city)
      .Field("looks", &CityCrowd::looks)
      .Field("spacing", &CityCrowd::spacing)
      .Field("jitter", &CityCrowd::jitter)
      .Field("laneFromKerb", &CityCrowd::laneFromKerb)
      .Field("barrierFromKerb", &CityCrowd::barrierFromKerb)
      .Field("barrierLayer", &CityCrowd::barrierLayer)
      .Field("seed", &CityCrowd::seed);
}

}  // namespace skyswing
