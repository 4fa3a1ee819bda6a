#pragma once
// Places a street's bystanders when the scene loads, so that a crowd is a few lines of
// content instead of one entry per person: along each lane (a pavement, given in this
// object's space) it puts a bystander about every `spacing` metres, facing along the
// lane, its look picked from `looks`. The same seed gives the same crowd on every run.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

struct CrowdLane {
  sky::Vector3 from;  // m, in the crowd object's space; bystanders face toward `to`
  sky::Vector3 to;
  static void Describe(sky::Fields<CrowdLane>& f) { f.Field("from", &CrowdLane::from).Field("to", &CrowdLane::to); }
};

class BystanderCrowd : public sky::Component {
 public:
  std::vector<sky::TemplateRef> looks;
  std::vector<CrowdLane> lanes;
  float spacing = 6;   // m between neighbours along a lane, on average
  float jitter = 1.5f; // m, how far each one may sit from its even place, either way
  int seed = 1;

  void OnCreate() override;
  static void Describe(sky::ComponentType<BystanderCrowd>& t);

  // Puts bystanders along one lane (world space) as children of `parent`, about every
  // `spacing` metres, each facing along the lane; `state` carries the crowd's random
  // sequence from lane to lane. Shared with the city's crowd.
  static void PlaceLane(sky::SceneObject& parent, const std::vector<sky::TemplateRef>& looks, const sky::Vector3& from,
                        const sky::Vector3& to, float spacing, float jitter, uint32_t& state);
  static uint32_t FirstState(int seed) { return static_cast<uint32_t>(seed) * 2654435761u | 1u; }
  // Checks a crowd's settings, logging what is wrong: false when nobody can be placed;
  // a spacing below the minimum is raised to it.
  static bool CheckSettings(const sky::SceneObject& owner, const std::vector<sky::TemplateRef>& looks, float& spacing);
};

}  // namespace skyswing
