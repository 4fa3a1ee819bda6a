// The renderer's meshes at rest: a grid of cells over the ground, each holding the
// bounds of the meshes whose centres fall in it, so that the cull of a city's buildings
// tests a few hundred boxes instead of every building.
#include <algorithm>
#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

constexpr float kRestCellSize = 48;       // m, along x and z
constexpr float kCellMaxIndex = 1 << 20;  // cells either way from the origin; farther ones share the edge cell
constexpr float kBoxPad = 0.01f;          // m, plus a little per metre from the origin: the box test
constexpr float kBoxPadPerMetre = 1e-5f;  // never culls what the sphere test of its meshes would keep
constexpr size_t kRestPrefetchAhead = 4;  // resting meshes

int32_t CellIndex(float metres) {
  const float i = std::floor(metres / kRestCellSize);
  return static_cast<int32_t>(std::fmax(-kCellMaxIndex, std::fmin(kCellMaxIndex, i)));
}

uint64_t CellKey(const Vector3& centre) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(CellIndex(centre.x))) << 32) |
         static_cast<uint32_t>(CellIndex(centre.z));
}

bool Finite(const Vector3& v, float r) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(r);
}

void Grow(Vector3& lo, Vector3& hi, const Vector3& centre, float radius) {
  for (int k = 0; k < 3; ++k) {
    const float pad = radius + kBoxPad + kBoxPadPerMetre * std::fabs(centre[k]);
    lo[k] = std::fmin(lo[k], centre[k] - pad);
    hi[k] = std::fmax(hi[k], centre[k] + pad);
  }
}

}  // namespace

void Renderer::Rest(MeshRenderer* r) {
  if (!meshes_.Contains(r)) return;
  const size_t slot = r->rendererSlot_;
  const MeshCull cull = meshCulls_[slot];
  if (!cull.mesh || !Finite(cull.centre, cull.radius) || cull.transform->changeStamp() != cull.stamp) {
    meshCulls_[slot].stillFrames = 0;  // stays with the moving ones
    return;
  }
  DropMoving(r);
  const auto [at, made] = restCellOf_.try_emplace(CellKey(cull.centre), static_cast<int32_t>(restCells_.size()));
  if (made) restCells_.push_back({Vector3(INFINITY, INFINITY, INFINITY), Vector3(-INFINITY, -INFINITY, -INFINITY), {}, {}});
  RestCell& cell = restCells_[static_cast<size_t>(at->second)];
  r->restCell_ = at->second;
  r->restSlot_ = static_cast<uint32_t>(cell.meshes.size());
  cell.spheres.push_back({cull.centre, cull.radius});
  cell.meshes.push_back({r, cull.transform, cull.mesh, cull.stamp, cull.transform->localToWorldMatrix(), cull.drawnFrame});
  Grow(cell.lo, cell.hi, cull.centre, cull.radius);
  cell.fitted = std::max(cell.fitted, cell.meshes.size());
  scene().WatchForFrame(r->gameObject());
}

void Renderer::Wake(MeshRenderer* r) {
  RestCell& cell = restCells_[static_cast<size_t>(r->restCell_)];
  const uint32_t slot = r->restSlot_;
  const int64_t drawnFrame = cell.meshes[slot].drawnFrame;
  cell.meshes[slot] = cell.meshes.back();
  cell.meshes[slot].renderer->restSlot_ = slot;
  cell.meshes.pop_back();
  cell.spheres[slot] = cell.spheres.back();
  cell.spheres.pop_back();
  // The box stays around the ones that left until half are gone, so that emptying a
  // cell one by one (a level's end) costs the same for each.
  if (cell.meshes.size() * 2 <= cell.fitted) RefitCell(cell);
  r->restCell_ = -1;
  scene().UnwatchForFrame(r->gameObject());
  AddMoving(r).drawnFrame = drawnFrame;  // its bounds are worked out again by the next cull
}

void Renderer::RefitCell(RestCell& cell) {
  cell.lo = Vector3(INFINITY, INFINITY, INFINITY);
  cell.hi = Vector3(-INFINITY, -INFINITY, -INFINITY);
  for (const RestSphere& m : cell.spheres) Grow(cell.lo, cell.hi, m.centre, m.radius);
  cell.fitted = cell.meshes.size();
}

// A resting mesh whose object, or an ancestor, has been moved goes back to the moving
// ones (a watch also reports its start, and a layer change: those leave the pose alone).
void Renderer::WakeMoved() {
  const uint32_t query = ComponentKind::QueryOf<MeshRenderer>();
  scene().TakeFrameMoved([this, query](SceneObject& o) {
    for (const auto& c : o.components()) {
      auto* r = c->As<MeshRenderer>(query);
      if (!r || r->restCell_ < 0 || r->renderer_ != this) continue;
      const RestingMesh& m = restCells_[static_cast<size_t>(r->restCell_)].meshes[r->restSlot_];
      if (m.transform->changeStamp() != m.stamp) Wake(r);
    }
  });
}

void Renderer::CollectResting(RenderDevice& device, const View& view, RenderStats& stats) {
  restScratch_.clear();
  for (RestCell& cell : restCells_) {
    if (cell.meshes.empty()) continue;
    stats.meshesResting += static_cast<int>(cell.meshes.size());
    const Vector3 centre = (cell.lo + cell.hi) * 0.5f, half = (cell.hi - cell.lo) * 0.5f;
    bool outside = false, inside = true;
    for (const auto& p : view.frustum.planes) {
      const float d = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3];
      const float reach = std::fabs(p[0]) * half.x + std::fabs(p[1]) * half.y + std::fabs(p[2]) * half.z;
      if (d + reach < 0) {
        outside = true;
        break;
      }
      if (d - reach < 0) inside = false;
    }
    if (outside) {
      stats.meshesCulled += static_cast<int>(cell.meshes.size());
      continue;
    }
    // The spheres first (asking for the entries of the ones in view), then the renderers
    // of the ones in view, each asked for a few places ahead (the fields a draw reads:
    // enabled, shape, material).
    inView_.clear();
    const uint32_t held = static_cast<uint32_t>(cell.spheres.size());
    for (uint32_t i = 0; i < held; ++i) {
      const RestSphere& m = cell.spheres[i];
      if (!inside && !view.frustum.Sees(m.centre, m.radius)) {
        ++stats.meshesCulled;
        continue;
      }
      inView_.push_back(i);
      __builtin_prefetch(&cell.meshes[i]);  // its entry is read below, its renderer after
      __builtin_prefetch(reinterpret_cast<const char*>(&cell.meshes[i] + 1) - 1);
    }
    const size_t count = inView_.size();
    for (size_t i = 0; i < count; ++i) {
      if (i + kRestPrefetchAhead < count) {
        const char* ahead = reinterpret_cast<const char*>(cell.meshes[inView_[i + kRestPrefetchAhead]].renderer);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
        __builtin_prefetch(ahead + 127);
      }
      const uint32_t at = inView_[i];
      CollectRestingMesh(device, view, cell.meshes[at], cell.spheres[at].centre, stats);
    }
  }
  for (MeshRenderer* r : restScratch_) Wake(r);
}

// One in view. Its pose is the one kept (a move would have woken it), but the mesh is
// resolved again as for a moving one: one that resolves otherwise (the device's meshes
// were made again) goes back to the moving list, which is culled after this one in the
// same frame.
void Renderer::CollectRestingMesh(RenderDevice& device, const View& view, RestingMesh& m, const Vector3& centre,
                                  RenderStats& stats) {
  MeshRenderer& r = *m.renderer;
  if (!r.enabled()) return;
  const GpuMesh* mesh = MeshOf(device, r);
  if (mesh != m.mesh) {
    restScratch_.push_back(&r);
    return;
  }
  AddItem(device, view, r, *mesh, centre, m.world, m.drawnFrame, stats);
}

}  // namespace sky
