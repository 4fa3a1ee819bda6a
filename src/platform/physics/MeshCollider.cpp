// GCC 12 reports a false -Wrestrict inside std::string's operator+ when the list field
// codecs (FieldCodec<std::vector<T>>) are inlined here in optimised builds.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <fmt/format.h>

#include <iterator>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/FieldError.h"

namespace sky {
namespace {

// Load casts an index in this table to MeshPrimitive and Dump indexes it by the value, so the
// order must match the enumerators and a new primitive needs its name here.
constexpr const char* kPrimitiveNames[] = {"None", "Cube", "Plane", "Quad"};
constexpr int kPrimitiveCount = static_cast<int>(std::size(kPrimitiveNames));

// Holds the triangle data for as long as the shape that reads it.
struct MeshData {
  std::unique_ptr<btTriangleMesh> mesh;
};

// MeshData comes first among the bases, so the mesh exists before Bullet's constructor reads it
// and outlives the shape on destruction.
class OwnedMeshShape : private MeshData, public btBvhTriangleMeshShape {
 public:
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
      : MeshData{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

// c is the centre and u and v are half edges, so the quad measures twice each. Indices are offset
// by the vertices already present, which lets several calls build up one mesh.
void AddQuad(const Vector3& c, const Vector3& u, const Vector3& v, std::vector<Vector3>& verts, std::vector<int>& tris) {
  // Corners in the order that makes (p1 − p0) × (p2 − p0) point along u × v.
  const int base = static_cast<int>(verts.size());
  verts.insert(verts.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
  tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// For each face u × v equals its outward centre direction (y × z = x, z × y = -x), so swapping two
// arguments would turn that face inwards. Faces share no corners: 24 vertices, 12 triangles.
void CubeMesh(std::vector<Vector3>& verts, std::vector<int>& tris) {
  constexpr float h = 0.5f;  // half edge, m
  const Vector3 x{h, 0, 0}, y{0, h, 0}, z{0, 0, h};
  AddQuad(x, y, z, verts, tris);
  AddQuad(-x, z, y, verts, tris);
  AddQuad(y, z, x, verts, tris);
  AddQuad(-y, x, z, verts, tris);
  AddQuad(z, x, y, verts, tris);
  AddQuad(-z, y, x, verts, tris);
}

}  // namespace

void MeshCollider::PrimitiveMesh(MeshPrimitive p, std::vector<Vector3>& verts, std::vector<int>& tris) {
  verts.clear();
  tris.clear();
  constexpr float kPlaneHalf = 5;  // m
  constexpr float kQuadHalf = 0.5f;  // m
  switch (p) {
    case MeshPrimitive::None: break;
    case MeshPrimitive::Cube: CubeMesh(verts, tris); break;
    // z × x = +y, so this is a 10 m by 10 m square facing up; the quad below is 1 m by 1 m and
    // faces -z, since y × x = -z.
    case MeshPrimitive::Plane: AddQuad({}, {0, 0, kPlaneHalf}, {kPlaneHalf, 0, 0}, verts, tris); break;
    case MeshPrimitive::Quad: AddQuad({}, {0, kQuadHalf, 0}, {kQuadHalf, 0, 0}, verts, tris); break;
  }
}

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
  primitive = MeshPrimitive::None;
  vertices = std::move(newVertices);
  triangles = std::move(newTriangles);
  ++revision_;
}

// The stored vertices and triangles stay as they are, but CreateShape ignores them unless the
// primitive is None.
void MeshCollider::SetPrimitive(MeshPrimitive p) {
  primitive = p;
  ++revision_;
}

// Keeps the usable triples in their order and reports the rest, so one bad triangle does not cost
// the whole mesh. With 8 indices, two triangles are checked and the last 2 indices dropped.
std::vector<int> MeshCollider::ValidTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris) const {
  if (tris.size() % 3 != 0)
    ReportBadField(*this, "triangles", fmt::format("holds {} indices, not a multiple of 3; the last {} are ignored", tris.size(), tris.size() % 3));
  std::vector<int> out;
  out.reserve(tris.size());
  const int count = static_cast<int>(verts.size());
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const int a = tris[t], b = tris[t + 1], c = tris[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      ReportBadField(*this, "triangles", fmt::format("triangle {} uses a vertex index outside 0..{}; it is ignored", t / 3, count - 1));
      continue;
    }
    out.insert(out.end(), {a, b, c});
  }
  return out;
}

ShapePtr MeshCollider::CreateShape(const Vector3& scale, ShapeSpace* space) const {
  std::vector<Vector3> primVerts;
  std::vector<int> primTris;
  if (primitive != MeshPrimitive::None) PrimitiveMesh(primitive, primVerts, primTris);
  const auto& verts = primitive == MeshPrimitive::None ? vertices : primVerts;
  const std::vector<int> tris = ValidTriangles(verts, primitive == MeshPrimitive::None ? triangles : primTris);
  // With no triangle left there is nothing to build a tree over, so the collider gets a shape that
  // touches nothing.
  if (tris.empty()) return MakeShape<btEmptyShape>(space);
  // The (absolute) scale is baked into the vertices; mirroring is not supported.
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  for (size_t t = 0; t < tris.size(); t += 3)
    mesh->addTriangle(ToBt(Vector3::Scale(verts[tris[t]], scale)), ToBt(Vector3::Scale(verts[tris[t + 1]], scale)),
                      ToBt(Vector3::Scale(verts[tris[t + 2]], scale)), false);
  return MakeShape<OwnedMeshShape>(space, std::move(mesh));
}

// The revision tells apart meshes of equal size: replacing 4 vertices and 6 indices with as many
// others through SetMesh changes no count, only the revision.
ShapeParams MeshCollider::shapeParams() const {
  return {{3, static_cast<float>(primitive), static_cast<float>(vertices.size()), static_cast<float>(triangles.size()), center->x,
           center->y, center->z, static_cast<float>(revision_)}};
}

// Takes an index or an exact, case-sensitive name. A number out of range, such as 7, skips the
// loop because it is not a string and fails with v untouched.
bool FieldCodec<MeshPrimitive>::Load(const Json& j, MeshPrimitive& v, LoadContext& c) {
  if (FitsInt(j) && j.get<int>() >= 0 && j.get<int>() < kPrimitiveCount) {
    v = static_cast<MeshPrimitive>(j.get<int>());
    return true;
  }
  for (int i = 0; j.is_string() && i < kPrimitiveCount; ++i)
    if (j.get<std::string>() == kPrimitiveNames[i]) {
      v = static_cast<MeshPrimitive>(i);
      return true;
    }
  return c.Fail(fmt::format("expected one of None, Cube, Plane, Quad, got {}", j.dump()));
}

// Written as a name even if it was loaded as a number; v must be a value the table covers.
Json FieldCodec<MeshPrimitive>::Dump(const MeshPrimitive& v, DumpContext&) { return kPrimitiveNames[static_cast<int>(v)]; }

void MeshCollider::Describe(ComponentType<MeshCollider>& t) {
  DescribeCollider(t);
  t.Field("primitive", &MeshCollider::primitive).Field("vertices", &MeshCollider::vertices).Field("triangles", &MeshCollider::triangles);
}

}  // namespace sky
