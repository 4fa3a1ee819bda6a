#pragma once
// How the city is painted: the facade families' colours and window grids, the ground's
// surfaces (asphalt #3A3D42, pavements #A9A9A4), and the props as built-in shapes for
// the static batch.
#include "platform/render/StaticBatch.h"
#include "platform/render/WorldMesh.h"
#include "world/CityPlan.h"

namespace skyswing {

class CityLook {
 public:
  static sky::SurfaceLook Walls(const CityBuilding& b);
  static sky::SurfaceLook Roof(const CityBuilding& b);
  static sky::SurfaceLook Trim(const CityBuilding& b);  // cornices and parapets
  static sky::SurfaceLook Asphalt();
  static sky::SurfaceLook Pavement(float shade = 1);
  static sky::SurfaceLook Kerb();
  static sky::SurfaceLook PlazaPaving();
  static sky::SurfaceLook Grass();
  static sky::SurfaceLook Marking(bool yellow);
  // The shapes of one prop.
  static void AddProp(sky::StaticBatch& batch, const CityProp& prop);
  static void AddRoofProp(sky::StaticBatch& batch, const CityRoofProp& prop, int index);
};

}  // namespace skyswing
