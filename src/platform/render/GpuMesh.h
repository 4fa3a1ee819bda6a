#pragma once
// A mesh uploaded to the GPU: one interleaved vertex buffer (position, normal, uv at
// attribute locations 0, 1, 2), an index buffer, and its bounding sphere.
#include <cstdint>

#include "platform/render/MeshData.h"

namespace sky {

class GpuMesh {
 public:
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  unsigned vao() const { return vao_; }
  int indexCount() const { return indexCount_; }
  int triangleCount() const { return indexCount_ / 3; }
  const Vector3& boundsCenter() const { return boundsCenter_; }
  float boundsRadius() const { return boundsRadius_; }

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  uint32_t context_ = 0;
  int indexCount_ = 0;
  Vector3 boundsCenter_;
  float boundsRadius_ = 0;
};

}  // namespace sky
