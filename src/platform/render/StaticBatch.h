#pragma once
// The static part of a world, drawn in few calls: geometry given in world space is merged
// per material into square chunks of `chunkSize` metres (a triangle goes to the chunk
// under its centre), and each chunk is drawn in one call when its box is in view. Props
// (built-in shapes with a pose and colours) are gathered per chunk too and drawn
// instanced, one call per shape for every prop in the chunks in view. Chunks and props
// also cast the sun's shadow.
//
// Built by code (a world generator) after it is added; nothing of it is in scene files.
//   auto* batch = object->AddComponent<sky::StaticBatch>();
//   batch->Add(mesh);                       // a WorldMesh in world coordinates
//   batch->AddProp(sky::PrimitiveType::Cylinder, sky::Matrix4::TRS(p, q, s), colour);
#include <map>
#include <memory>
#include <vector>

#include "platform/render/Primitives.h"
#include "platform/render/WorldMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class GpuWorldMesh;

class StaticBatch : public Component {
 public:
  float chunkSize = 128;  // m, the side of a chunk

  struct Chunk {
    int material = 0;
    int cellX = 0, cellZ = 0;
    Vector3 lo, hi;  // bounds, m
    WorldMesh mesh;
  };
  // One prop as the instanced shader takes it: model matrix, colour, emissive colour.
  struct PropInstance {
    float model[16];
    float color[4];
    float emissive[4];
  };
  struct PropCell {
    int cellX = 0, cellZ = 0;
    Vector3 lo, hi;  // bounds of its props, m
    std::map<PrimitiveType, std::vector<PropInstance>> shapes;
  };

  void Add(const WorldMesh& mesh, int material = 0);
  void AddProp(PrimitiveType shape, const Matrix4& world, const Color& color, const Color& emissive = Color::Black());
  void Clear();

  const std::vector<Chunk>& chunks() const { return chunks_; }
  const std::vector<PropCell>& propCells() const { return propCells_; }
  int triangleCount() const;
  int propCount() const;

  StaticBatch();
  ~StaticBatch() override;
  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<StaticBatch>& t) { t.Field("chunkSize", &StaticBatch::chunkSize); }

 private:
  friend class Renderer;
  Chunk& ChunkFor(int material, int cellX, int cellZ);
  PropCell& PropCellFor(int cellX, int cellZ);
  int Cell(float coordinate) const;
  const GpuWorldMesh& Gpu(size_t chunk);  // uploads every chunk on first use

  std::vector<Chunk> chunks_;
  std::vector<PropCell> propCells_;
  // Uploaded on first draw, one per chunk; dropped when the geometry changes.
  std::vector<std::unique_ptr<GpuWorldMesh>> gpu_;
};

}  // namespace sky
