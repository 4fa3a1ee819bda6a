/*
 * Fills lanes with bystanders from a seeded random sequence. OnCreate checks the settings, derives
 * the first state from the seed and hands that one state through the lanes in order, so
 * lengthening a lane can change the people in every later one.
 */
#include "combat/BystanderCrowd.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace skyswing {

using sky::Vector3;

namespace {
constexpr float kMinSpacing = 1.5f;  // m: closer than this, neighbours' probes would see each other at once

// A small generator of our own (xorshift32), so a seed gives the same crowd everywhere.
float Next01(uint32_t& state) {
  // A state of zero would stay zero for ever; FirstState prevents that by setting the lowest bit.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // The upper 24 bits fit a float exactly, so the result is at least 0 and always below 1.
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}
}  // namespace

bool BystanderCrowd::CheckSettings(const sky::SceneObject& owner, const std::vector<sky::TemplateRef>& looks,
                                   float& spacing) {
  if (looks.empty()) {
    sky::Log::Warning("BystanderCrowd on '{}' has no looks; nobody placed", owner.Path());
    return false;
  }
  if (spacing < kMinSpacing) {
    sky::Log::Warning("BystanderCrowd on '{}': spacing {} m is below {} m; using {} m", owner.Path(), spacing,
                      kMinSpacing, kMinSpacing);
    spacing = kMinSpacing;
  }
  return true;
}

void BystanderCrowd::OnCreate() {
  if (!CheckSettings(gameObject(), looks, spacing)) return;
  uint32_t state = FirstState(seed);
  for (const CrowdLane& lane : lanes)
    PlaceLane(gameObject(), looks, transform().TransformPoint(lane.from), transform().TransformPoint(lane.to), spacing,
              jitter, state);
}

// looks must not be empty and spacing must be at least the minimum, which CheckSettings ensures.
void BystanderCrowd::PlaceLane(sky::SceneObject& parent, const std::vector<sky::TemplateRef>& looks,
                               const Vector3& from, const Vector3& to, float spacing, float jitter, uint32_t& state) {
  const Vector3 along = to - from;
  const float length = along.Magnitude();
  // This also keeps a lane of zero length away from the division below.
  if (length < spacing) return;
  const Vector3 direction = along / length;
  const sky::Quaternion facing = sky::Quaternion::LookRotation(direction, Vector3::Up());
  const int count = static_cast<int>(std::floor(length / spacing));
  // Two neighbours shifted toward each other still keep kMinSpacing between them. Spacing 6 allows
  // up to 2.25 m, so a jitter of 1.5 stays whole; spacing 1.5 allows none.
  const float maxJitter = std::min(jitter, spacing / 2 - kMinSpacing / 2);
  for (int i = 0; i < count; ++i) {
    // Each person is centred in a slot: a 20 m lane with spacing 6 has three, at 3, 9 and 15 m
    // before jitter.
    const float offset = (i + 0.5f) * spacing + (Next01(state) * 2 - 1) * std::max(0.0f, maxJitter);
    const size_t pick = std::min(static_cast<size_t>(Next01(state) * static_cast<float>(looks.size())), looks.size() - 1);
    if (!parent.scene().Instantiate(looks[pick], from + direction * offset, facing, &parent))
      sky::Log::Error("BystanderCrowd on '{}': look '{}' did not load", parent.Path(), looks[pick].path());
  }
}

void BystanderCrowd::Describe(sky::ComponentType<BystanderCrowd>& t) {
  t.Field("looks", &BystanderCrowd::looks)
      .Field("lanes", &BystanderCrowd::lanes)
      .Field("spacing", &BystanderCrowd::spacing)
      .Field("jitter", &BystanderCrowd::jitter)
      .Field("seed", &BystanderCrowd::seed);
}

}  // namespace skyswing
