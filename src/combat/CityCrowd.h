#pragma once
// The city's bystanders: when the scene loads, a crowd on the pavement round every block
// of the district the `city` object's CityBuilder made. Each block's pavement is a loop,
// walked with the facades on the right, so the right turn a bystander makes at the end of
// a side carries it round the corner onto the next side. A thin rail on `barrierLayer`,
// seen only by the bystanders' probes (the project's collision matrix lets the hero and
// enemies pass through it), runs round each block between the lamps and the trees at
// probe height, so nobody walks off the kerb into the traffic lanes. The same seed gives
// the same crowd on every run.
//
//   {"name": "Crowd", "components": [{"type": "CityCrowd", "fields": {"city": {"object": "City"}, ...}}]}
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

struct CityBlock;

class CityCrowd : public sky::Component {
 public:
  sky::Handle<sky::SceneObject> city;  // the object with the CityBuilder
  std::vector<sky::TemplateRef> looks;
  float spacing = 20;             // m between neighbours along a side, on average
  float jitter = 4;               // m, how far each one may sit from its even place
  float laneFromKerb = 1.8f;      // m: between the street furniture and the facades
  float barrierFromKerb = 0.7f;   // m: between the lamps and the trees
  std::string barrierLayer = "CrowdBarrier";
  int seed = 1;

  void OnCreate() override;
  static void Describe(sky::ComponentType<CityCrowd>& t);

  // The four sides of a block's pavement loop, each from -> to with the block on the right.
  static std::vector<std::pair<sky::Vector3, sky::Vector3>> Lanes(const CityBlock& block, float fromKerb, float y);

 private:
  void AddBarriers(sky::SceneObject& parent, const CityBlock& block, float kerbHeight, int layer);
};

}  // namespace skyswing
