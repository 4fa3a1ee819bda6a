#pragma once
// Builds the indoor level's prison block from its seed when the scene loads: the static
// batch that draws it, its colliders (floors, gallery tops and ramps on "Ground"; walls,
// cage walls and crates on "Obstical") and its named spots, as children of its object:
//   Colliders/...   one static collider each
//   Spots/<name>    "Entrance", "Spawn", "Yard", "Cage n", "Cage n Door", "Room n",
//                   "Gallery N|S", "Corridor N|S|E|W"
//
//   {"name": "Prison", "components": [{"type": "IndoorBuilder", "fields": {"seed": 3}}]}
#include "platform/render/WorldMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"
#include "world/IndoorPlan.h"

namespace skyswing {

class IndoorBuilder : public sky::Component {
 public:
  int seed = 1;
  float chunkSize = 64;  // m, the static batch's chunks

  const IndoorPlan& plan() const { return plan_; }

  void OnCreate() override;
  static void Describe(sky::ComponentType<IndoorBuilder>& t) {
    t.Field("seed", &IndoorBuilder::seed).Field("chunkSize", &IndoorBuilder::chunkSize);
  }

  // Whether a solid is drawn as its box (cage walls are drawn as bars instead).
  static bool DrawnAsBox(const IndoorSolid& solid) { return solid.look != IndoorLook::CageFrame || solid.box.size().y < 1; }
  static sky::WorldMesh SolidMesh(const IndoorSolid& solid);
  static sky::WorldMesh RampMesh(const IndoorRamp& ramp);

 private:
  void Build();
  IndoorPlan plan_;
  bool built_ = false;
};

}  // namespace skyswing
