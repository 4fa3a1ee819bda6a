#pragma once
// Static world geometry in world space, painted by the world shader: every vertex carries
// its albedo (with any ambient darkening baked in), a second colour for the pattern's
// details, surface coordinates in metres and the pattern's parameters. Patterns:
//   Plain    the albedo alone
//   Facade   a window grid: coordinates run along the wall and up from its base; the
//            base is darkened where the wall meets the ground
//   Paving   slabs with joints in the accent colour (coordinates: world x, z)
//   Asphalt  a faint grain (coordinates: world x, z)
//   Grass    two greens in patches (coordinates: world x, z)
// Triangles are wound clockwise seen from the side their normal faces, as MeshData's.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace sky {

enum class SurfacePattern { Plain = 0, Facade = 1, Paving = 2, Asphalt = 3, Grass = 4 };

// How a surface is painted.
struct SurfaceLook {
  Color color = Color::White();
  Color accent = Color(0.2f, 0.22f, 0.25f, 1);  // glass of unlit windows, paving joints
  SurfacePattern pattern = SurfacePattern::Plain;
  // Facade only.
  float columnSpacing = 3.2f;     // m between window centres along the wall
  float floorHeight = 3.4f;       // m
  float windowWidth = 0.55f;      // share of the column
  float windowHeight = 0.55f;     // share of the floor
  float litShare = 0.2f;          // share of windows lit from inside, 0..1
  float seed = 0;                 // 0..1, varies which windows are lit
  float shopHeight = 0;           // m of shop front at the foot of the wall, 0 for none
};

struct WorldVertex {
  float position[3];
  float normal[3];
  float color[3];
  float accent[3];
  float uv[2];
  float pattern[4];  // kind, column spacing, floor height, window width
  float extra[4];    // window height, lit share, seed, shop height
};

class WorldMesh {
 public:
  std::vector<WorldVertex> vertices;
  std::vector<uint32_t> indices;

  // A flat quad a-b-c-d (in order around it) facing `normal`, with each corner's surface
  // coordinates and a darkening factor per corner (1 for none).
  void AddQuad(const Vector3 (&corners)[4], const Vector3& normal, const Vector2 (&uv)[4], const SurfaceLook& look,
               const float (&shade)[4] = {1, 1, 1, 1});
  // A quad on the ground plane y from lo to hi (x, z), facing up, coordinates world x, z.
  void AddGround(float x0, float z0, float x1, float z1, float y, const SurfaceLook& look);
  // The four walls and the top of a box (and its bottom if asked). Wall coordinates run
  // along each wall from its left end and up from `baseHeight` below the box's bottom
  // (so stacked parts continue one facade); the top takes world x, z. A facade's column
  // spacing is stretched per wall to a whole number of columns.
  void AddBox(const Vector3& lo, const Vector3& hi, const SurfaceLook& walls, const SurfaceLook& top,
              float baseHeight = 0, bool bottom = false);
  // Appends another mesh.
  void Append(const WorldMesh& other);

  void BoundsOf(Vector3& lo, Vector3& hi) const;  // lo > hi when empty
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace sky
