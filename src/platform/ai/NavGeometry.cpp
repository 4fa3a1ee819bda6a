/*
 * Turns a scene's static colliders into one flat triangle list in world space, ready for Recast.
 * FromScene filters the colliders, adds each one as a box or a mesh, and cuts the arrays back to
 * their earlier size when a collider misses the bounds. All geometry goes in through AddTriangle,
 * which keeps the three arrays in step: nine floats, three indices and one walkable flag per
 * triangle.
 */
#include "platform/ai/NavGeometry.h"

#include <algorithm>
#include <array>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace sky {

namespace {

bool IsStaticSolid(const Collider& c) {
  return c.isActiveAndEnabled() && !c.isTrigger && c.attachedRigidbody() == nullptr;
}

// The box around a sphere or capsule, in the collider's own units.
Vector3 RoundShapeSize(const Collider& c) {
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) return Vector3::One() * (2 * sphere->radius);
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    Vector3 size = Vector3::One() * (2 * capsule->radius);
    // A capsule is never shorter than its two round ends: radius 0.5 with height 0.6 gives length
    // 1, and with height 2 gives length 2.
    const float length = std::max(capsule->height.value(), 2 * capsule->radius);
    if (capsule->direction == 0) size.x = length;
    else if (capsule->direction == 2) size.z = length;
    else size.y = length;
    return size;
  }
  return Vector3::Zero();
}

void AddMesh(NavGeometry& g, const Matrix4& m, const MeshCollider& mesh, bool canWalk) {
  // Working copies, so that filling in a primitive's triangles leaves the collider's own arrays
  // alone.
  std::vector<Vector3> verts = mesh.vertices;
  std::vector<int> tris = mesh.triangles;
  if (mesh.primitive != MeshPrimitive::None) MeshCollider::PrimitiveMesh(mesh.primitive, verts, tris);
  const int count = static_cast<int>(verts.size());
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
    // A bad index drops only its own triangle. The loop condition likewise ignores one or two
    // indices left over at the end.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    g.AddTriangle(m.MultiplyPoint(verts[a] + mesh.center), m.MultiplyPoint(verts[b] + mesh.center),
                  m.MultiplyPoint(verts[c] + mesh.center), canWalk);
  }
}

// Whether the vertices added since `firstVertex` (floats) have a box that meets the bounds.
bool Overlaps(const NavGeometry& g, size_t firstVertex, const NavMeshSettings& s) {
  // The box starts inside out, so a collider that added no vertices fails the test below.
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (size_t i = firstVertex; i + 2 < g.vertices.size(); i += 3) {
    lo = {std::min(lo.x, g.vertices[i]), std::min(lo.y, g.vertices[i + 1]), std::min(lo.z, g.vertices[i + 2])};
    hi = {std::max(hi.x, g.vertices[i]), std::max(hi.y, g.vertices[i + 1]), std::max(hi.z, g.vertices[i + 2])};
  }
  // Boxes that only touch count as meeting. A collider that passes is kept whole, not clipped to
  // the bounds.
  return lo.x <= s.boundsMax.x && hi.x >= s.boundsMin.x && lo.y <= s.boundsMax.y && hi.y >= s.boundsMin.y &&
         lo.z <= s.boundsMax.z && hi.z >= s.boundsMin.z;
}

}  // namespace

void NavGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool canWalk) {
  // Taken before the pushes. Corners are not shared between triangles, so the third triangle gets
  // indices 6, 7 and 8.
  const int first = vertexCount();
  for (const Vector3& v : {a, b, c}) {
    vertices.push_back(v.x);
    vertices.push_back(v.y);
    vertices.push_back(v.z);
  }
  triangles.insert(triangles.end(), {first, first + 1, first + 2});
  walkable.push_back(canWalk);
}

void NavGeometry::AddBox(const Matrix4& m, const Vector3& center, const Vector3& size, bool canWalk) {
  const Vector3 h = size * 0.5f;
  std::array<Vector3, 8> p;
  // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 (binary 101) is +x, −y,
  // +z.
  for (int i = 0; i < 8; ++i)
    p[i] = m.MultiplyPoint(center + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  // Faces wound so that (b − a) × (c − a) points out of the box.
  static constexpr int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5}, {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  // Two triangles per face share the diagonal from corner 0 to corner 2. The winding matters
  // because Recast reads slope from the normal, and only an upward one can be walkable.
  for (const auto& f : kFaces) {
    AddTriangle(p[f[0]], p[f[1]], p[f[2]], canWalk);
    AddTriangle(p[f[0]], p[f[2]], p[f[3]], canWalk);
  }
}

NavGeometry NavGeometry::FromScene(const Scene& scene, const NavMeshSettings& settings) {
  NavGeometry g;
  for (Collider* c : scene.FindComponents<Collider>()) {
    if (!IsStaticSolid(*c) || settings.ignoredLayers.Contains(c->gameObject().layer())) continue;
    // Both sizes are noted before anything is added, so Truncate can undo exactly this collider.
    const size_t firstVertex = g.vertices.size();
    const size_t firstTriangle = g.walkable.size();
    const bool canWalk = settings.walkableLayers.Contains(c->gameObject().layer());
    const Matrix4 m = c->transform().localToWorldMatrix();
    if (auto* box = dynamic_cast<BoxCollider*>(c)) g.AddBox(m, box->center, box->size, canWalk);
    else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) AddMesh(g, m, *mesh, canWalk);
    else g.AddBox(m, c->center, RoundShapeSize(*c), canWalk);
    if (settings.bounded() && !Overlaps(g, firstVertex, settings)) g.Truncate(firstVertex, firstTriangle);
  }
  return g;
}

// The first count is in floats and the second in triangles; both must come from the same moment,
// or indices would point past the vertices.
void NavGeometry::Truncate(size_t vertexFloats, size_t triangleCount) {
  vertices.resize(vertexFloats);
  triangles.resize(triangleCount * 3);
  walkable.resize(triangleCount);
}

}  // namespace sky
