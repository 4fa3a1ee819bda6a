/*
 * Runs Recast's stages in a fixed order and packs the result for Detour. Each stage reads what the
 * one before left in RecastWork, whose destructor releases the buffers on every way out. BuildData
 * stops at the packed bytes and Load turns such bytes into a mesh; Build is the two in a row, so
 * fresh and baked meshes take the same last step.
 */
#include "platform/ai/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace sky {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

constexpr float kMaxEdgeLength = 12;            // m of polygon outline before it is split
constexpr float kMaxSimplificationError = 1.3f; // cells an outline may stray from the voxels
constexpr int kMinRegionSide = 8;               // cells: smaller islands are dropped
constexpr int kMergeRegionSide = 20;            // cells: smaller regions merge into neighbours
constexpr int kVertsPerPoly = 6;
constexpr float kDetailSampleCells = 6;         // detail mesh sample spacing, in cells
constexpr float kDetailMaxErrorCells = 1;       // detail mesh height error, in cell heights
constexpr unsigned short kWalkFlag = 1;         // the flag every walkable polygon carries

// Recast's working buffers, freed whatever stage the build stops at.
struct RecastWork {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* mesh = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  // Recast's free functions accept null, so stages that were never reached need no special care.
  ~RecastWork() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(mesh);
    rcFreePolyMeshDetail(detail);
  }
};

// Translates settings in metres into the whole voxels Recast counts in, and sets the grid's
// extent. The geometry must hold at least one vertex, because the bounds start from the first.
rcConfig MakeConfig(const NavGeometry& g, const NavMeshSettings& s) {
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  // A floor on both cell sizes keeps the divisions below from meeting zero.
  cfg.cs = std::max(s.cellSize, 0.01f);
  cfg.ch = std::max(s.cellHeight, 0.01f);
  cfg.walkableSlopeAngle = s.maxSlope;
  // Rounding goes the cautious way: headroom and radius up, climb down. With 0.05 m cells, 1.82 m
  // of height becomes 37 cells and 0.32 m of climb becomes 6; with 0.35 m cells, a 0.4 m radius
  // becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = kMaxSimplificationError;
  // Recast wants areas here, so the side lengths are squared: 64 and 400 cells.
  cfg.minRegionArea = kMinRegionSide * kMinRegionSide;
  cfg.mergeRegionArea = kMergeRegionSide * kMergeRegionSide;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.detailSampleDist = cfg.cs * kDetailSampleCells;
  cfg.detailSampleMaxError = cfg.ch * kDetailMaxErrorCells;
  rcCalcBounds(g.vertices.data(), g.vertexCount(), cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // headroom above the highest surface
  if (s.bounded()) {
    const float lo[3] = {s.boundsMin.x, s.boundsMin.y, s.boundsMin.z};
    const float hi[3] = {s.boundsMax.x, s.boundsMax.y, s.boundsMax.z};
    // Settings can only shrink the box found from the geometry, so no grid is spent on empty space
    // outside it.
    for (int i = 0; i < 3; ++i) {
      cfg.bmin[i] = std::max(cfg.bmin[i], lo[i]);
      cfg.bmax[i] = std::min(cfg.bmax[i], hi[i]);
    }
  }
  // Needs the final bounds and cell size. The grid's height is its extent along z, not up: 200 m
  // at 0.35 m gives 571 cells.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

// Slope decides what is walkable; triangles of layers that may not be walked on only block.
std::vector<unsigned char> MarkAreas(rcContext& ctx, const NavGeometry& g, const rcConfig& cfg) {
  // Recast only marks the triangles that are flat enough and leaves the others as they were, so
  // all must start as not walkable.
  std::vector<unsigned char> areas(g.triangleCount(), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), g.vertexCount(), g.triangles.data(),
                          g.triangleCount(), areas.data());
  // Runs after the slope test, which knows nothing of layers and would mark these triangles again.
  for (int i = 0; i < g.triangleCount(); ++i)
    if (!g.walkable[i]) areas[i] = RC_NULL_AREA;
  return areas;
}

bool Voxelise(rcContext& ctx, const NavGeometry& g, const rcConfig& cfg, RecastWork& w) {
  w.solid = rcAllocHeightfield();
  // The buffer is stored in the work struct before the test, so a failure here still frees it.
  if (!w.solid || !rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return false;
  const std::vector<unsigned char> areas = MarkAreas(ctx, g, cfg);
  // The climb height also decides whether a walkable mark survives when two spans with nearly
  // level tops merge.
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), g.vertexCount(), g.triangles.data(), areas.data(),
                            g.triangleCount(), *w.solid, cfg.walkableClimb))
    return false;
  // This filter makes low obstacles such as kerbs walkable again, so it goes first; run later, it
  // could undo what the ledge filter removes.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
  return true;
}

bool Partition(rcContext& ctx, const rcConfig& cfg, RecastWork& w) {
  w.compact = rcAllocCompactHeightfield();
  if (!w.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.compact))
    return false;
  // The compact field replaces the solid one, so its memory goes back early. The null keeps the
  // destructor from freeing it twice.
  rcFreeHeightField(w.solid);
  w.solid = nullptr;
  // Shrinking comes before regions are made, so the finished mesh marks where an agent's centre
  // may be and paths need no further wall clearance.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.compact)) return false;
  // Monotone partitioning: much faster than watershed on large open streets, with longer
  // thin polygons, which path following does not mind.
  return rcBuildRegionsMonotone(&ctx, *w.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea);
}

bool Polygonise(rcContext& ctx, const rcConfig& cfg, RecastWork& w) {
  w.contours = rcAllocContourSet();
  if (!w.contours || !rcBuildContours(&ctx, *w.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.contours))
    return false;
  w.mesh = rcAllocPolyMesh();
  if (!w.mesh || !rcBuildPolyMesh(&ctx, *w.contours, cfg.maxVertsPerPoly, *w.mesh)) return false;
  w.detail = rcAllocPolyMeshDetail();
  // Heights are sampled from the compact field, which therefore has to live until this stage. With
  // 0.35 m cells the samples lie 2.1 m apart.
  return w.detail &&
         rcBuildPolyMeshDetail(&ctx, *w.mesh, *w.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.detail);
}

Result<std::vector<unsigned char>> PackDetourMesh(const rcConfig& cfg, const NavMeshSettings& s, RecastWork& w) {
  using R = Result<std::vector<unsigned char>>;
  rcPolyMesh& pm = *w.mesh;
  // Recast treats an empty mesh as a success, so it has to be caught here.
  if (pm.npolys == 0) return R::Fail("navigation mesh: no walkable surface in the geometry");
  // Detour's filters pass a polygon only if it shares a flag with them, so one left at 0 can never
  // be walked.
  for (int i = 0; i < pm.npolys; ++i)
    pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  dtNavMeshCreateParams params;
  // Zero stands for everything not set below, such as off-mesh links and the tile's grid position.
  std::memset(&params, 0, sizeof(params));
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  params.detailMeshes = w.detail->meshes;
  params.detailVerts = w.detail->verts;
  params.detailVertsCount = w.detail->nverts;
  params.detailTris = w.detail->tris;
  params.detailTriCount = w.detail->ntris;
  // These three are in metres, unlike the voxel counts of the same names in the config.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size))
    return R::Fail("navigation mesh: Detour could not pack the polygons (too many vertices for one tile?)");
  // Detour allocated the block, so it is copied into a vector and returned through dtFree.
  std::vector<unsigned char> packed(data, data + size);
  dtFree(data);
  return packed;
}

}  // namespace

Result<NavMeshPtr> NavMeshBuilder::Build(const NavGeometry& geometry, const NavMeshSettings& settings) {
  auto data = BuildData(geometry, settings);
  if (!data) return Result<NavMeshPtr>::Fail(data.error());
  return Load(*data);
}

Result<NavMeshPtr> NavMeshBuilder::Load(const std::vector<unsigned char>& data) {
  using R = Result<NavMeshPtr>;
  if (data.empty()) return R::Fail("navigation mesh: no tile data");
  // The mesh will own this block and release it with dtFree, so it must come from dtAlloc and
  // cannot be the caller's vector.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!copy) return R::Fail("navigation mesh: out of memory for the tile");
  std::memcpy(copy, data.data(), data.size());
  NavMeshPtr mesh(dtAllocNavMesh());
  // Detour takes the block over only when init succeeds; on failure it is still ours to free,
  // while the mesh pointer cleans up after itself.
  if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    dtFree(copy);
    return R::Fail("navigation mesh: Detour could not load the packed mesh");
  }
  return mesh;
}

Result<std::vector<unsigned char>> NavMeshBuilder::BuildData(const NavGeometry& geometry, const NavMeshSettings& settings) {
  using R = Result<std::vector<unsigned char>>;
  if (geometry.triangleCount() == 0) return R::Fail("navigation mesh: the scene has no static colliders");
  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  const rcConfig cfg = MakeConfig(geometry, settings);
  RecastWork work;
  if (!Voxelise(ctx, geometry, cfg, work)) return R::Fail("navigation mesh: rasterising the colliders failed");
  if (!Partition(ctx, cfg, work)) return R::Fail("navigation mesh: building the walkable regions failed");
  if (!Polygonise(ctx, cfg, work)) return R::Fail("navigation mesh: building the polygons failed");
  return PackDetourMesh(cfg, settings, work);
}

}  // namespace sky
