#pragma once
// A triangle mesh in memory: positions, normals, texture coordinates and indices.
// Triangles are wound clockwise seen from the side their normals face (that is the
// front face on screen with the world's left-handed axes); OrientTriangles enforces it.
//
// Static mesh files (JSON, in content/):
//   { "positions": [[x, y, z], ...],          metres, required
//     "normals":   [[x, y, z], ...],          optional, one per position; else computed
//     "uvs":       [[u, v], ...],             optional, one per position
//     "indices":   [i0, i1, i2, ...] }        required, three per triangle
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"

namespace sky {

struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;

  static Result<MeshData> FromJson(const Json& j, const std::string& file);
  static Result<MeshData> Load(const std::string& path);  // relative paths inside content/

  void RecalculateNormals();  // smooth normals from the winding
  void OrientTriangles();     // flips triangles whose winding disagrees with their normals
  Vector3 BoundsCenter() const;
  float BoundsRadius() const;  // around BoundsCenter
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace sky
