#pragma once
// Builds a Detour navigation mesh from triangles with Recast, as one tile: rasterise,
// filter what an agent cannot stand on or under, erode by the agent's radius, split the
// walkable surface into regions, trace their outlines, and turn them into polygons with
// a height detail. Geometry that is not walkable only blocks.
#include <memory>
#include <string>
#include <vector>

#include "platform/ai/NavGeometry.h"
#include "platform/ai/NavMeshSettings.h"
#include "platform/core/Result.h"

class dtNavMesh;

namespace sky {

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

class NavMeshBuilder {
 public:
  // A failure names the stage that failed; an empty scene is a failure too.
  static Result<NavMeshPtr> Build(const NavGeometry& geometry, const NavMeshSettings& settings);
  // The same build, stopped at Detour's packed tile: the bytes a baked mesh file holds.
  static Result<std::vector<unsigned char>> BuildData(const NavGeometry& geometry, const NavMeshSettings& settings);
  // A mesh from packed tile bytes (copied); fails when Detour does not accept them.
  static Result<NavMeshPtr> Load(const std::vector<unsigned char>& data);
};

}  // namespace sky
