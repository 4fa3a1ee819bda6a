#pragma once
// The triangles a navigation mesh is built from: every enabled, solid (not trigger)
// collider of the scene that has no physics body, in world space. Boxes and meshes give
// their faces; spheres and capsules give the box around them, which is all an obstacle
// needs. Each triangle remembers whether its collider's layer may be walked on.
#include <vector>

#include "platform/core/Math.h"
#include "platform/ai/NavMeshSettings.h"
#include "platform/scene/Layers.h"

namespace sky {

class Scene;

struct NavGeometry {
  std::vector<float> vertices;   // x, y, z per vertex
  std::vector<int> triangles;    // three vertex indices per triangle
  std::vector<bool> walkable;    // per triangle

  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool canWalk);
  void AddBox(const Matrix4& localToWorld, const Vector3& center, const Vector3& size, bool canWalk);
  void Truncate(size_t vertexFloats, size_t triangleCount);  // drops what was added after

  // Colliders on ignoredLayers are left out; with bounds, only those whose box meets them.
  static NavGeometry FromScene(const Scene& scene, const NavMeshSettings& settings);
};

}  // namespace sky
