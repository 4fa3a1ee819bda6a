#pragma once
// How a navigation mesh is built: the agent it is built for and the voxel grid that
// Recast rasterises the scene's static colliders into. Geometry on layers outside
// walkableLayers still blocks (walls, pillars) but is never walked on; geometry on
// ignoredLayers is left out. A non-empty bounds box keeps the mesh to that part of the scene.
#include "platform/core/Math.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

struct NavMeshSettings {
  float agentRadius = 0.35f;  // m kept clear of walls
  float agentHeight = 1.8f;   // m of headroom
  float maxClimb = 0.35f;     // m of step an agent walks up
  float maxSlope = 45;        // degrees
  float cellSize = 0.35f;     // m, horizontal voxel size: a 200 m block of streets builds in about 70 ms
  float cellHeight = 0.05f;   // m, vertical voxel size
  LayerMask walkableLayers;   // every layer by default
  LayerMask ignoredLayers{0}; // none by default
  Vector3 boundsMin;          // m, world; the whole scene while boundsMax is not above boundsMin
  Vector3 boundsMax;

  bool bounded() const { return boundsMax.x > boundsMin.x && boundsMax.y > boundsMin.y && boundsMax.z > boundsMin.z; }

  static void Describe(Fields<NavMeshSettings>& f) {
    f.Field("agentRadius", &NavMeshSettings::agentRadius)
        .Field("agentHeight", &NavMeshSettings::agentHeight)
        .Field("maxClimb", &NavMeshSettings::maxClimb)
        .Field("maxSlope", &NavMeshSettings::maxSlope)
        .Field("cellSize", &NavMeshSettings::cellSize)
        .Field("cellHeight", &NavMeshSettings::cellHeight)
        .Field("walkableLayers", &NavMeshSettings::walkableLayers)
        .Field("ignoredLayers", &NavMeshSettings::ignoredLayers)
        .Field("boundsMin", &NavMeshSettings::boundsMin)
        .Field("boundsMax", &NavMeshSettings::boundsMax);
  }
};

}  // namespace sky
