#pragma once
// The built-in shapes, centred on their object's origin:
//   Box       1 m cube
//   Sphere    1 m across
//   Capsule   2 m tall along y, 0.5 m radius
//   Cylinder  2 m tall along y, 0.5 m radius, capped
//   Plane     10 m x 10 m in x and z, facing up
#include "platform/render/MeshData.h"

namespace sky {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Mesh };

template <>
struct EnumNames<PrimitiveType> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Mesh"};
};

class Primitives {
 public:
  static MeshData Make(PrimitiveType type);  // Mesh gives an empty mesh
  // The same shapes with fewer facets, for props seen by the hundred (static batches).
  static MeshData MakeLowDetail(PrimitiveType type);
  static MeshData Box();
  static MeshData Sphere();
  static MeshData Capsule();
  static MeshData Cylinder();
  static MeshData Plane();

 private:
  // A surface of revolution about y from a profile of (radius, height, normal) rings.
  struct Ring {
    float radius, y;
    Vector2 normal;  // (outward, up)
  };
  static MeshData SphereOf(int rings, int segments);
  static MeshData CylinderOf(int segments);
  static MeshData Lathe(const std::vector<Ring>& rings, int segments);
  static void AddDisc(MeshData& m, float y, float radius, float normalY, int segments);
};

}  // namespace sky
