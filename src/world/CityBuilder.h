#pragma once
// Builds the city district from its seed when the scene loads: the static batch that
// draws it, its colliders (streets and pavements on "Ground", buildings, roof props and
// solid street furniture on "Obstical"; kerbs ramp up in their colliders) and its named
// spots. Children it makes under its object:
//   Colliders/...   one static collider each
//   Swing Zones/... trigger volumes over the streets (see swingZoneType)
//   Spots/<name>    "Intersection i-k", "Plaza n", "Park", "Roof n", "Pavement ix-iz N|S|E|W",
//                   "Spawn"; level content is placed at their positions
//
//   {"name": "City", "components": [{"type": "CityBuilder", "fields": {"seed": 7}}]}
#include <cstdint>
#include <string>

#include "platform/render/WorldMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"
#include "world/CityPlan.h"

namespace sky {
class StaticBatch;
}

namespace skyswing {

class CityBuilder : public sky::Component {
 public:
  int seed = 1;
  int blocksX = 6, blocksZ = 6;
  float chunkSize = 160;  // m, the static batch's chunks
  // The component type that marks where a swing may start in mid-air, added to a trigger
  // volume over every street (on the "SwingZone" layer); empty for none.
  std::string swingZoneType = "SwingZone";

  const CityPlan& plan() const { return plan_; }
  bool built() const { return built_; }

  void OnCreate() override;
  static void Describe(sky::ComponentType<CityBuilder>& t) {
    t.Field("seed", &CityBuilder::seed)
        .Field("blocksX", &CityBuilder::blocksX)
        .Field("blocksZ", &CityBuilder::blocksZ)
        .Field("chunkSize", &CityBuilder::chunkSize)
        .Field("swingZoneType", &CityBuilder::swingZoneType);
  }

  // The district's drawn geometry, in world space (tests compare it with the colliders).
  static sky::WorldMesh BuildingMesh(const CityBuilding& b);
  static sky::WorldMesh GroundMesh(const CityPlan& plan);
  static sky::WorldMesh MarkingsMesh(const CityPlan& plan);

 private:
  void Build();
  void BuildColliders();
  void BuildSpots();
  void BuildSwingZones();
  void AddBlockCollider(sky::SceneObject& parent, const CityBlock& block);

  CityPlan plan_;
  bool built_ = false;
};

}  // namespace skyswing
