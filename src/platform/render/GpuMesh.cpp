/*
 * Packs separate position, normal and uv arrays into one vertex buffer and records its layout,
 * with the index buffer, in a vertex array object. Drawing then needs only that object and the
 * index count. The bounds are computed from the source data, which is not kept.
 */
#include "platform/render/GpuMesh.h"

#include "platform/render/GL.h"
#include "platform/render/GpuContext.h"

namespace sky {
namespace {
struct Vertex {
  float px, py, pz, nx, ny, nz, u, v;
};
}  // namespace

GpuMesh::GpuMesh(const MeshData& data)
    : context_(GpuContext::Current()),
      indexCount_(static_cast<int>(data.indices.size())),
      boundsCenter_(data.BoundsCenter()),
      boundsRadius_(data.BoundsRadius()) {
  std::vector<Vertex> vertices(data.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vector3& p = data.positions[i];
    // Missing normals point up and missing uvs are zero, so partial data still fills every vertex.
    const Vector3 n = i < data.normals.size() ? data.normals[i] : Vector3::Up();
    const Vector2 uv = i < data.uvs.size() ? data.uvs[i] : Vector2{};
    // Flipping v matches that row order: 0.25 becomes 0.75.
    vertices[i] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, 1 - uv.y};  // images are stored top row first
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  // The bound vertex array records this binding, so it must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  // Names from an ended context mean nothing in the current one and could match another object's.
  if (!GpuContext::IsLive(context_)) return;
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

}  // namespace sky
