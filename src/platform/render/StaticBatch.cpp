/*
 * Sorts static geometry into square cells on the XZ plane, so that each piece has its own bounds.
 * Add splits world meshes into chunks by material and cell, while AddProp collects instances of
 * built-in shapes by cell and shape. Gpu uploads the chunks on first use after a change. Positions
 * are stored as given, and chunkSize is read on each call, so it has to stay the same between
 * additions for them to share one grid.
 */
#include "platform/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/GpuWorldMesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

constexpr float kSmallestChunk = 1;  // m; a smaller field value is taken as this

// Works from an inside-out box (lo at +infinity, hi at -infinity), where the first point sets both
// corners.
void Grow(Vector3& lo, Vector3& hi, const Vector3& p) {
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min(lo[k], p[k]);
    hi[k] = std::max(hi[k], p[k]);
  }
}

}  // namespace

StaticBatch::StaticBatch() = default;
StaticBatch::~StaticBatch() = default;

int StaticBatch::Cell(float coordinate) const {
  // Floor, not a plain cast, keeps cells equal across zero: at chunkSize 32, x = -1 falls in cell
  // -1 and x = 1 in cell 0, where a cast would put both in 0.
  return static_cast<int>(std::floor(coordinate / std::max(chunkSize, kSmallestChunk)));
}

StaticBatch::Chunk& StaticBatch::ChunkFor(int material, int cellX, int cellZ) {
  for (Chunk& c : chunks_)
    if (c.material == material && c.cellX == cellX && c.cellZ == cellZ) return c;
  Chunk& c = chunks_.emplace_back();
  c.material = material;
  c.cellX = cellX;
  c.cellZ = cellZ;
  c.lo = Vector3(INFINITY, INFINITY, INFINITY);
  c.hi = -c.lo;
  return c;
}

StaticBatch::PropCell& StaticBatch::PropCellFor(int cellX, int cellZ) {
  for (PropCell& c : propCells_)
    if (c.cellX == cellX && c.cellZ == cellZ) return c;
  PropCell& c = propCells_.emplace_back();
  c.cellX = cellX;
  c.cellZ = cellZ;
  c.lo = Vector3(INFINITY, INFINITY, INFINITY);
  c.hi = -c.lo;
  return c;
}

void StaticBatch::Add(const WorldMesh& mesh, int material) {
  // Gpu compares only the number of chunks, so triangles added to an existing chunk would go
  // unnoticed if the old buffers stayed.
  gpu_.clear();
  // Each chunk remembers where a source vertex went, so shared vertices stay shared.
  std::map<const Chunk*, std::vector<int64_t>> remap;
  // Indices left over after the last full triangle are ignored.
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Vector3 centre;
    for (int k = 0; k < 3; ++k) {
      const float* p = mesh.vertices[mesh.indices[t + k]].position;
      centre += Vector3(p[0], p[1], p[2]) / 3.0f;
    }
    // The centre decides for the whole triangle, which is never cut: at chunkSize 32, corners at x
    // = 30, 33 and 36 average 33 and go to cell 1. Bounds can therefore reach past the cell.
    Chunk& chunk = ChunkFor(material, Cell(centre.x), Cell(centre.z));
    std::vector<int64_t>& map = remap[&chunk];
    if (map.empty()) map.assign(mesh.vertices.size(), -1);
    for (int k = 0; k < 3; ++k) {
      const uint32_t source = mesh.indices[t + k];
      // -1 marks a source vertex this chunk doesn't have yet. A vertex used by triangles in two
      // chunks is copied once into each.
      if (map[source] < 0) {
        map[source] = static_cast<int64_t>(chunk.mesh.vertices.size());
        const WorldVertex& v = mesh.vertices[source];
        chunk.mesh.vertices.push_back(v);
        Grow(chunk.lo, chunk.hi, Vector3(v.position[0], v.position[1], v.position[2]));
      }
      chunk.mesh.indices.push_back(static_cast<uint32_t>(map[source]));
    }
  }
}

void StaticBatch::AddProp(PrimitiveType shape, const Matrix4& world, const Color& color, const Color& emissive) {
  // Leaving before PropCellFor also avoids creating an empty cell with infinite bounds.
  if (shape == PrimitiveType::Mesh) return;  // props are built-in shapes
  const Vector3 centre = world.Translation();
  // The cell comes from the prop's origin alone, however far its shape extends. The buffers in
  // gpu_ hold no props, so they stay valid.
  PropCell& cell = PropCellFor(Cell(centre.x), Cell(centre.z));
  PropInstance instance{};
  std::memcpy(instance.model, world.m, sizeof(world.m));
  const float c[4] = {color.r, color.g, color.b, color.a}, e[4] = {emissive.r, emissive.g, emissive.b, 1};
  std::memcpy(instance.color, c, sizeof(c));
  std::memcpy(instance.emissive, e, sizeof(e));
  cell.shapes[shape].push_back(instance);
  // Every built-in shape fits in a sphere of radius 0.5..1 of its scale: grow by the corners of a 2 m box.
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f}) Grow(cell.lo, cell.hi, world.MultiplyPoint(Vector3(x, y, z)));
}

const GpuWorldMesh& StaticBatch::Gpu(size_t chunk) {
  // Buffers are rebuilt all together, so gpu_[i] matches chunks_[i]; the index must be below the
  // number of chunks.
  if (gpu_.size() != chunks_.size()) {
    gpu_.clear();
    for (const Chunk& c : chunks_) gpu_.push_back(std::make_unique<GpuWorldMesh>(c.mesh));
  }
  return *gpu_[chunk];
}

void StaticBatch::Clear() {
  chunks_.clear();
  propCells_.clear();
  gpu_.clear();
}

int StaticBatch::triangleCount() const {
  int n = 0;
  for (const Chunk& c : chunks_) n += c.mesh.triangleCount();
  return n;
}

int StaticBatch::propCount() const {
  size_t n = 0;
  for (const PropCell& c : propCells_)
    for (const auto& [shape, list] : c.shapes) n += list.size();
  return static_cast<int>(n);
}

void StaticBatch::OnActivate() { scene().System<Renderer>().Add(this); }

void StaticBatch::OnDeactivate() {
  // FindSystem may return null, in which case there is no list to leave.
  if (auto* r = scene().FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace sky
