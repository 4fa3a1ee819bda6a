#pragma once
// The streets seen from above, for the minimap: a grid over the scene's static colliders,
// each cell holding what its highest collider is (ground, a raised surface such as a
// pavement, or a block such as a building). Baked once from the colliders' world boxes;
// sampling is a lookup, so the minimap can resample it every frame.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class Scene;

enum class MapCell : uint8_t { Empty, Ground, Raised, Block };

struct MapBakeSettings {
  LayerMask layers;           // which colliders make the map
  float metresPerCell = 0.5f; // m; raised when the area would need more than kMaxCells a side
  float groundLevel = 0;      // m, the height of the streets
  float raisedHeight = 0.05f; // m above ground level from which a surface is raised (kerbs, pavements)
  float blockHeight = 1.2f;   // m above ground level from which it is a block

  static void Describe(Fields<MapBakeSettings>& f) {
    f.Field("layers", &MapBakeSettings::layers)
        .Field("metresPerCell", &MapBakeSettings::metresPerCell)
        .Field("groundLevel", &MapBakeSettings::groundLevel)
        .Field("raisedHeight", &MapBakeSettings::raisedHeight)
        .Field("blockHeight", &MapBakeSettings::blockHeight);
  }
};

class MinimapMap {
 public:
  static constexpr int kMaxCells = 2048;  // a side

  // Reads every enabled, solid collider without a body on the chosen layers.
  void Bake(const Scene& scene, const MapBakeSettings& settings);
  MapCell Sample(float x, float z) const {
    const float fx = (x - origin_.x) * cellsPerMetre_;
    const float fz = (z - origin_.y) * cellsPerMetre_;
    if (!(fx >= 0 && fz >= 0 && fx < static_cast<float>(width_) && fz < static_cast<float>(depth_))) return MapCell::Empty;
    return cells_[static_cast<size_t>(fz) * static_cast<size_t>(width_) + static_cast<size_t>(fx)];
  }

  bool empty() const { return cells_.empty(); }
  int width() const { return width_; }
  int depth() const { return depth_; }
  float metresPerCell() const { return metresPerCell_; }

 private:
  struct Footprint {
    std::vector<Vector2> hull;  // x, z; convex, counter-clockwise
    Vector2 min, max;
    float top = 0;
  };
  void Fill(const Footprint& f, MapCell cell);

  std::vector<MapCell> cells_;
  int width_ = 0, depth_ = 0;
  Vector2 origin_;  // x, z of the first cell's corner
  float metresPerCell_ = 0.5f;
  float cellsPerMetre_ = 2;
};

}  // namespace sky
