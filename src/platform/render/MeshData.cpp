/*
 * Turns mesh JSON into checked vertex and index arrays, and derives normals and bounds from them.
 * Load reads and parses the text, then FromJson validates it and fills in missing normals and uvs.
 * The geometry methods index the arrays without checks, so they rely on indices that FromJson has
 * tested or the caller keeps valid.
 */
#include "platform/render/MeshData.h"

#include <algorithm>

#include "platform/core/Content.h"
#include "platform/scene/FieldCodec.h"

namespace sky {
namespace {

template <class V, int N>
bool ReadVectors(const Json& j, const char* field, std::vector<V>& out, std::string& error) {
  if (!j.is_array()) {
    error = std::string("field '") + field + "' must be an array";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    if (!e.is_array() || e.size() != N || !std::all_of(e.begin(), e.end(), [](const Json& x) { return IsFileNumber(x); })) {
      error = std::string("field '") + field + "' [" + std::to_string(i) + "]: expected " + std::to_string(N) +
              " numbers of at most 1e9 in size";
      return false;
    }
    V v;
    // Writes through a float pointer, so V must begin with N consecutive floats.
    for (int k = 0; k < N; ++k) reinterpret_cast<float*>(&v)[k] = e[k].get<float>();
    out.push_back(v);
  }
  return true;
}

// Left unnormalised: the length is twice the triangle's area. Corners (0,0,0), (1,0,0), (0,1,0)
// give (0,0,1).
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) { return Vector3::Cross(b - a, c - a); }

}  // namespace

Result<MeshData> MeshData::FromJson(const Json& j, const std::string& file) {
  const std::string label = "mesh '" + file + "': ";
  if (!j.is_object()) return Result<MeshData>::Fail(label + "expected an object");
  if (!j.contains("positions") || !j.contains("indices"))
    return Result<MeshData>::Fail(label + "fields 'positions' and 'indices' are required");
  MeshData m;
  std::string error;
  if (!ReadVectors<Vector3, 3>(j["positions"], "positions", m.positions, error) ||
      (j.contains("normals") && !ReadVectors<Vector3, 3>(j["normals"], "normals", m.normals, error)) ||
      (j.contains("uvs") && !ReadVectors<Vector2, 2>(j["uvs"], "uvs", m.uvs, error)))
    return Result<MeshData>::Fail(label + error);
  const Json& idx = j["indices"];
  if (!idx.is_array() || idx.size() % 3 != 0)
    return Result<MeshData>::Fail(label + "field 'indices' must be an array of whole triangles");
  for (size_t i = 0; i < idx.size(); ++i) {
    // The unsigned test refuses -1 and 1.0. Comparing as 64 bits comes before narrowing, which
    // would turn 4294967296 into a valid-looking 0.
    if (!idx[i].is_number_unsigned() || idx[i].get<uint64_t>() >= m.positions.size())
      return Result<MeshData>::Fail(label + "field 'indices' [" + std::to_string(i) + "]: not a vertex index");
    m.indices.push_back(idx[i].get<uint32_t>());
  }
  if (!m.normals.empty() && m.normals.size() != m.positions.size())
    return Result<MeshData>::Fail(label + "field 'normals' must have one entry per position");
  if (!m.uvs.empty() && m.uvs.size() != m.positions.size())
    return Result<MeshData>::Fail(label + "field 'uvs' must have one entry per position");
  // Must follow the index checks, because it looks up positions by index.
  if (m.normals.empty()) m.RecalculateNormals();
  if (m.uvs.empty()) m.uvs.assign(m.positions.size(), Vector2{});
  return m;
}

Result<MeshData> MeshData::Load(const std::string& path) {
  auto text = Content::ReadText(path);
  if (!text) return Result<MeshData>::Fail("mesh '" + path + "': " + text.error());
  // With exceptions off, bad text yields a discarded value instead of a throw.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded()) return Result<MeshData>::Fail("mesh '" + path + "': not valid JSON");
  return FromJson(j, path);
}

void MeshData::RecalculateNormals() {
  normals.assign(positions.size(), Vector3{});
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vector3 n = FaceNormal(positions[indices[t]], positions[indices[t + 1]], positions[indices[t + 2]]);
    // Summing raw face normals weights each by area, so large triangles dominate a shared vertex.
    for (int k = 0; k < 3; ++k) normals[indices[t + k]] += n;
  }
  for (Vector3& n : normals) n = n.Normalized();
}

// Makes each triangle's winding agree with its vertex normals, which must already match positions
// in number.
void MeshData::OrientTriangles() {
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vector3 face = FaceNormal(positions[indices[t]], positions[indices[t + 1]], positions[indices[t + 2]]);
    const Vector3 n = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
    // Swapping two corners reverses the face normal: (0, 1, 2) becomes (0, 2, 1). A dot product of
    // zero leaves the triangle alone.
    if (Vector3::Dot(face, n) < 0) std::swap(indices[t + 1], indices[t + 2]);
  }
}

// The middle of the bounding box, not the average point: x values 0, 1 and 10 give 5.
Vector3 MeshData::BoundsCenter() const {
  if (positions.empty()) return {};
  Vector3 lo = positions[0], hi = positions[0];
  for (const Vector3& p : positions)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  return (lo + hi) * 0.5f;
}

// Distance from the box's centre to the furthest vertex, so the sphere holds every vertex; 0 for
// an empty mesh.
float MeshData::BoundsRadius() const {
  const Vector3 c = BoundsCenter();
  float r = 0;
  for (const Vector3& p : positions) r = std::max(r, Vector3::Distance(p, c));
  return r;
}

}  // namespace sky
