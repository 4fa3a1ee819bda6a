/*
 * Builds the built-in meshes from three pieces: flat quads for the box and plane, and for the
 * round shapes a profile of rings turned about y, plus discs for the cylinder's caps. The pieces
 * write positions, normals and uvs but take no care over winding. Each shape therefore ends with
 * OrientTriangles, after all its triangles are in, which turns them to face the way their normals
 * point.
 */
#include "platform/render/Primitives.h"

namespace sky {
namespace {

constexpr int kSegments = 16;      // around the y axis
constexpr int kSphereRings = 12;   // pole to pole
constexpr int kCapRings = 6;       // per capsule hemisphere
constexpr float kPlaneHalf = 5.0f; // metres
constexpr int kLowSegments = 8;    // around y, low detail
constexpr int kLowSphereRings = 6;

void AddQuad(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& n) {
  const auto base = static_cast<uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

MeshData Primitives::Make(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return Box();
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Plane: return Plane();
    // Ends in the empty mesh, as does a number outside the enumeration.
    case PrimitiveType::Mesh: break;
  }
  return {};
}

MeshData Primitives::MakeLowDetail(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere: return SphereOf(kLowSphereRings, kLowSegments);
    case PrimitiveType::Cylinder: return CylinderOf(kLowSegments);
    // Box and plane have no facets to save; the capsule keeps its full detail too.
    default: return Make(type);
  }
}

MeshData Primitives::Box() {
  MeshData m;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      // For axis 0 and side 1, n is +x, u half a metre along y and v half a metre along z. Both
      // sides use the same corner order, so one of each pair is wound backwards until
      // OrientTriangles.
      Vector3 n, u, v;
      n[axis] = side;
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const Vector3 c = n * h;
      AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  m.OrientTriangles();
  return m;
}

// Needs at least two rings, since v divides by their number less one. Each ring has segments + 1
// vertices: the last repeats the first position so that u can run to 1 instead of jumping back to
// 0.
MeshData Primitives::Lathe(const std::vector<Ring>& rings, int segments) {
  MeshData m;
  for (size_t r = 0; r < rings.size(); ++r)
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      const float cx = std::cos(a), sz = std::sin(a);
      m.positions.push_back({rings[r].radius * cx, rings[r].y, rings[r].radius * sz});
      m.normals.push_back(Vector3(rings[r].normal.x * cx, rings[r].normal.y, rings[r].normal.x * sz).Normalized());
      m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                       static_cast<float>(r) / static_cast<float>(rings.size() - 1)});
    }
  const auto stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < rings.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // With 16 segments stride is 17, so r 1 and s 2 give a 19, b 20, c 36 and d 37.
      const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
  return m;
}

// Has its own rim vertices because the side's normals point outward and these point along y;
// normalY also decides which way OrientTriangles faces it.
void Primitives::AddDisc(MeshData& m, float y, float radius, float normalY, int segments) {
  const auto centre = static_cast<uint32_t>(m.positions.size());
  m.positions.push_back({0, y, 0});
  m.normals.push_back({0, normalY, 0});
  m.uvs.push_back({0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    m.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    m.normals.push_back({0, normalY, 0});
    m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  // The last of 8 segments uses centre + 8 and centre + 9, the repeated rim vertex, so no wrap is
  // needed.
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
    m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

MeshData Primitives::Sphere() { return SphereOf(kSphereRings, kSegments); }

MeshData Primitives::SphereOf(int ringCount, int segments) {
  std::vector<Ring> rings;
  for (int i = 0; i <= ringCount; ++i) {
    const float phi = Mathf::PI * static_cast<float>(i) / static_cast<float>(ringCount);  // from the bottom pole
    const Vector2 n(std::sin(phi), -std::cos(phi));
    rings.push_back({0.5f * n.x, 0.5f * n.y, n});
  }
  MeshData m = Lathe(rings, segments);
  m.OrientTriangles();
  return m;
}

MeshData Primitives::Capsule() {
  std::vector<Ring> rings;
  const float r = 0.5f, halfBody = 0.5f;
  for (int i = 0; i <= kCapRings; ++i) {  // bottom hemisphere, pole to equator
    const float phi = 0.5f * Mathf::PI * static_cast<float>(i) / kCapRings;
    const Vector2 n(std::sin(phi), -std::cos(phi));
    rings.push_back({r * n.x, -halfBody + r * n.y, n});
  }
  // The equator ring is repeated a metre higher with the same normal, and the strip Lathe puts
  // between the two is the straight body.
  for (int i = 0; i <= kCapRings; ++i) {  // top hemisphere, equator to pole
    const float phi = 0.5f * Mathf::PI * static_cast<float>(i) / kCapRings;
    const Vector2 n(std::cos(phi), std::sin(phi));
    rings.push_back({r * n.x, halfBody + r * n.y, n});
  }
  MeshData m = Lathe(rings, kSegments);
  m.OrientTriangles();
  return m;
}

MeshData Primitives::Cylinder() { return CylinderOf(kSegments); }

MeshData Primitives::CylinderOf(int segments) {
  MeshData m = Lathe({{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}}, segments);
  AddDisc(m, 1, 0.5f, 1, segments);
  AddDisc(m, -1, 0.5f, -1, segments);
  m.OrientTriangles();
  return m;
}

MeshData Primitives::Plane() {
  MeshData m;
  const float h = kPlaneHalf;
  AddQuad(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
  for (Vector2& uv : m.uvs) uv = uv * (2 * h);  // one texture repeat per metre
  m.OrientTriangles();
  return m;
}

}  // namespace sky
