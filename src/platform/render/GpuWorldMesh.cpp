/*
 * Uploads world vertices as they lie in memory, without repacking, and records their layout and
 * index buffer in a vertex array object. The GL names are deleted only while the context that made
 * them is current.
 */
#include "platform/render/GpuWorldMesh.h"

#include <cstddef>

#include "platform/render/GL.h"
#include "platform/render/GpuContext.h"

namespace sky {

GpuWorldMesh::GpuWorldMesh(const WorldMesh& mesh)
    : context_(GpuContext::Current()), indexCount_(static_cast<int>(mesh.indices.size())) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The raw copy ties the GPU layout to WorldVertex: a changed member needs its entry in the table
  // below changed too.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(WorldVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  struct Attribute {
    int size;
    size_t offset;
  };
  // The position in this table is the shader's attribute location, so reordering entries would
  // feed shaders the wrong data.
  const Attribute attributes[] = {{3, offsetof(WorldVertex, position)}, {3, offsetof(WorldVertex, normal)},
                                  {3, offsetof(WorldVertex, color)},    {3, offsetof(WorldVertex, accent)},
                                  {2, offsetof(WorldVertex, uv)},       {4, offsetof(WorldVertex, pattern)},
                                  {4, offsetof(WorldVertex, extra)}};
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          reinterpret_cast<void*>(attributes[i].offset));
  }
  // Unbinding keeps later attribute or index buffer calls from altering this mesh's recorded
  // state.
  glBindVertexArray(0);
}

GpuWorldMesh::~GpuWorldMesh() {
  if (!GpuContext::IsLive(context_)) return;
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

}  // namespace sky
