#pragma once
// World geometry uploaded to the GPU: the WorldVertex layout at attribute locations 0-6
// (position, normal, colour, accent, uv, pattern, extra) and 32-bit indices.
#include <cstdint>

#include "platform/render/WorldMesh.h"

namespace sky {

class GpuWorldMesh {
 public:
  explicit GpuWorldMesh(const WorldMesh& mesh);
  ~GpuWorldMesh();
  GpuWorldMesh(const GpuWorldMesh&) = delete;
  GpuWorldMesh& operator=(const GpuWorldMesh&) = delete;

  unsigned vao() const { return vao_; }
  int indexCount() const { return indexCount_; }

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  uint32_t context_ = 0;
  int indexCount_ = 0;
};

}  // namespace sky
