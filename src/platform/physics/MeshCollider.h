#pragma once
// A static triangle mesh: a list of vertices and of triangles (three vertex indices
// each), or one of the built-in primitives. A triangle's front face is the side that
// (v1 − v0) × (v2 − v0) points to; rays only hit front faces, so a ray that starts
// inside a closed mesh does not report it. Meshes are for colliders without a body.
#include <vector>

#include "platform/physics/Collider.h"

namespace sky {

enum class MeshPrimitive {
  None,   // use vertices and triangles
  Cube,   // 1 m cube centred on the origin
  Plane,  // 10 m × 10 m in the xz plane, facing up
  Quad,   // 1 m × 1 m in the xy plane, facing −z
};

// In scene files by name ("Cube") or by number.
template <>
struct FieldCodec<MeshPrimitive> {
  static bool Load(const Json& j, MeshPrimitive& v, LoadContext& c);
  static Json Dump(const MeshPrimitive& v, DumpContext&);
};

class MeshCollider : public Collider {
 public:
  MeshPrimitive primitive = MeshPrimitive::None;
  std::vector<Vector3> vertices;  // local units
  std::vector<int> triangles;     // three vertex indices per triangle

  // Replaces the mesh; the world rebuilds the shape before the next step.
  void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
  void SetPrimitive(MeshPrimitive p);

  ShapePtr CreateShape(const Vector3& scale, ShapeSpace* space) const override;
  ShapeParams shapeParams() const override;
  bool canMove() const override { return false; }
  bool fieldsTracked() const override { return false; }  // the vertex lists are plain vectors
  static void Describe(ComponentType<MeshCollider>& t);

  static void PrimitiveMesh(MeshPrimitive p, std::vector<Vector3>& outVertices, std::vector<int>& outTriangles);

 private:
  // Checked triangles as vertex triples, with the reported errors.
  std::vector<int> ValidTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris) const;
  int revision_ = 0;
};

}  // namespace sky
