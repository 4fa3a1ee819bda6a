/*
 * Builds indexed triangle geometry on the CPU, with the surface's paint parameters copied into
 * each vertex. AddGround and AddBox work out corners and surface coordinates and pass them to
 * AddQuad, which appends four vertices and six indices and settles the winding. Append joins whole
 * meshes by shifting indices, and BoundsOf scans the vertices.
 */
#include "platform/render/WorldMesh.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

WorldVertex MakeVertex(const Vector3& p, const Vector3& n, const Vector2& uv, const SurfaceLook& look, float shade) {
  WorldVertex v{};
  v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
  v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
  // Shade darkens the albedo only; the accent keeps its full strength, and the alpha of both
  // colours is dropped.
  v.color[0] = look.color.r * shade, v.color[1] = look.color.g * shade, v.color[2] = look.color.b * shade;
  v.accent[0] = look.accent.r, v.accent[1] = look.accent.g, v.accent[2] = look.accent.b;
  v.uv[0] = uv.x, v.uv[1] = uv.y;
  v.pattern[0] = static_cast<float>(look.pattern);
  v.pattern[1] = look.columnSpacing, v.pattern[2] = look.floorHeight, v.pattern[3] = look.windowWidth;
  v.extra[0] = look.windowHeight, v.extra[1] = look.litShare, v.extra[2] = look.seed, v.extra[3] = look.shopHeight;
  return v;
}

}  // namespace

void WorldMesh::AddQuad(const Vector3 (&c)[4], const Vector3& normal, const Vector2 (&uv)[4], const SurfaceLook& look,
                        const float (&shade)[4]) {
  // Taken before the vertices are added, so it is the index of the quad's first corner.
  const auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back(MakeVertex(c[i], normal, uv[i], look, shade[i]));
  // Clockwise seen from the front means (b − a) × (c − a) points along the normal.
  const bool flip = Vector3::Dot(Vector3::Cross(c[1] - c[0], c[2] - c[0]), normal) < 0;
  // Swaps the last two corners of each triangle, which reverses the winding but keeps the a-c
  // diagonal. Callers may therefore list corners in either direction around the quad.
  if (flip) indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  else indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void WorldMesh::AddGround(float x0, float z0, float x1, float z1, float y, const SurfaceLook& look) {
  AddQuad({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}}, Vector3::Up(), {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}},
          look);
}

void WorldMesh::AddBox(const Vector3& lo, const Vector3& hi, const SurfaceLook& walls, const SurfaceLook& top,
                       float baseHeight, bool bottom) {
  // A 6 m box stacked on a 10 m one passes baseHeight 10, and its walls run from 10 to 16.
  const float v0 = baseHeight, v1 = baseHeight + (hi.y - lo.y);
  // Walls seen from outside, each from its left end: south (−z), east (+x), north (+z), west (−x).
  struct Wall {
    Vector3 from, to, normal;
  };
  // The zero heights are placeholders: only x and z are used, and lo.y and hi.y are filled in
  // below.
  const Wall sides[] = {{{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, Vector3::Back()},
                        {{hi.x, 0, lo.z}, {hi.x, 0, hi.z}, Vector3::Right()},
                        {{hi.x, 0, hi.z}, {lo.x, 0, hi.z}, Vector3::Forward()},
                        {{lo.x, 0, hi.z}, {lo.x, 0, lo.z}, Vector3::Left()}};
  for (const Wall& w : sides) {
    const float len = Vector3::Distance(w.from, w.to);
    // Whole window columns on every wall: the spacing stretches to fit the wall's length.
    SurfaceLook look = walls;
    // A 10 m wall with 3.2 m spacing rounds to 3 columns of about 3.33 m; a 1 m wall rounds to 0
    // and is raised to one column.
    if (look.pattern == SurfacePattern::Facade && look.columnSpacing > 0)
      look.columnSpacing = len / std::max(1.0f, std::round(len / look.columnSpacing));
    const Vector3 a(w.from.x, lo.y, w.from.z), b(w.to.x, lo.y, w.to.z), c(w.to.x, hi.y, w.to.z), d(w.from.x, hi.y, w.from.z);
    // These corners run counter-clockwise seen from outside, so AddQuad flips the walls.
    AddQuad({a, b, c, d}, w.normal, {{0, v0}, {len, v0}, {len, v1}, {0, v1}}, look);
  }
  AddQuad({{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}, Vector3::Up(),
          {{lo.x, lo.z}, {lo.x, hi.z}, {hi.x, hi.z}, {hi.x, lo.z}}, top);
  if (bottom)
    AddQuad({{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}, Vector3::Down(),
            {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}}, top);
}

void WorldMesh::Append(const WorldMesh& other) {
  // With 8 vertices already here, the other mesh's index 3 becomes 11.
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

void WorldMesh::BoundsOf(Vector3& lo, Vector3& hi) const {
  // Starting from inverted infinities lets the first vertex set both bounds.
  lo = Vector3(INFINITY, INFINITY, INFINITY);
  hi = -lo;
  for (const WorldVertex& v : vertices)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v.position[k]);
      hi[k] = std::max(hi[k], v.position[k]);
    }
}

}  // namespace sky
