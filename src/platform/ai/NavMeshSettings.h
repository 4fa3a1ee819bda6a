#pragma once
// How a navigation mesh is built: the agent it is built for and the voxel grid that
// Recast rasterises the scene's static colliders into. Geometry on layers outside
// walkableLayers still blocks (walls, pillars) but is never walked on.
#include "platform/scene/Layers.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

struct NavMeshSettings {
  float agentRadius = 0.35f;  // m kept clear of walls
  float agentHeight = 1.8f;   // m of headroom
  float maxClimb = 0.35f;     // m of step an agent walks up
  float maxSlope = 45;        // degrees
  float cellSize = 0.25f;     // m, horizontal voxel size
  float cellHeight = 0.05f;   // m, vertical voxel size
  LayerMask walkableLayers;   // every layer by default

  static void Describe(Fields<NavMeshSettings>& f) {
    f.Field("agentRadius", &NavMeshSettings::agentRadius)
        .Field("agentHeight", &NavMeshSettings::agentHeight)
        .Field("maxClimb", &NavMeshSettings::maxClimb)
        .Field("maxSlope", &NavMeshSettings::maxSlope)
        .Field("cellSize", &NavMeshSettings::cellSize)
        .Field("cellHeight", &NavMeshSettings::cellHeight)
        .Field("walkableLayers", &NavMeshSettings::walkableLayers);
  }
};

}  // namespace sky
