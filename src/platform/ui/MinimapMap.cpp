/*
 * Turns the scene's solid, static colliders into a grid of cell kinds seen from above. Bake
 * reduces each collider to a footprint, the convex outline of its box corners plus the height of
 * the highest one, then fits the grid around them all and fills it. Later fills overwrite earlier
 * ones, so the order by height decides what a cell shows. In the Vector2 values here, y holds
 * world z.
 */
#include "platform/ui/MinimapMap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

struct LocalBox {
  Vector3 min, max;
};

Vector3 Min(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Max(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// Gives the box in the collider's own space, before its transform. Returns false for a mesh
// without vertices or a collider of another kind, and Bake then leaves it out.
bool LocalBounds(const Collider& c, LocalBox& out) {
  Vector3 half;
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    half = box->size * 0.5f;
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    half = Vector3::One() * sphere->radius;
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    half = Vector3::One() * capsule->radius;
    // The half length is never less than the radius: height 1 with radius 0.8 gives 0.8, a sphere.
    // Direction 0 lies along x, 2 along z and any other value along y.
    const float along = std::max(capsule->height * 0.5f, capsule->radius.value());
    (capsule->direction == 0 ? half.x : capsule->direction == 2 ? half.z : half.y) = along;
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    std::vector<Vector3> vertices = mesh->vertices;
    std::vector<int> triangles;
    if (mesh->primitive != MeshPrimitive::None) MeshCollider::PrimitiveMesh(mesh->primitive, vertices, triangles);
    if (vertices.empty()) return false;
    out.min = out.max = vertices[0];
    for (const Vector3& v : vertices) out.min = Min(out.min, v), out.max = Max(out.max, v);
    return true;
  } else {
    return false;
  }
  out = {c.center - half, c.center + half};
  return true;
}

// Positive when o, a, b turn counter-clockwise, zero when they are in line: (0,0), (1,0), (0,1)
// gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain; counter-clockwise, without repeated points.
std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
  std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vector2> hull(2 * p.size());
  size_t k = 0;
  // Builds the lower chain from left to right. Dropping turns <= 0 also removes repeated points,
  // which an upright box always has: its top and bottom corners coincide from above, so eight
  // points become four.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // Comes back along the upper side; t keeps this pass from popping the finished lower chain.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
    hull[k++] = p[i - 1];
  }
  // The last point is the starting point again, so it is cut off.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

// Relies on the hull being counter-clockwise: a point is inside when it is to the right of no
// edge, and a point on an edge counts as inside. A hull of fewer than three points has no area, so
// a sheet standing upright marks no cells.
bool InsideConvex(const std::vector<Vector2>& hull, Vector2 q) {
  if (hull.size() < 3) return false;
  for (size_t i = 0; i < hull.size(); ++i)
    if (Cross(hull[i], hull[(i + 1) % hull.size()], q) < 0) return false;
  return true;
}

// Tests the higher limit first. With the default settings a top at 0.02 m is Ground, 0.15 m Raised
// and 3 m Block; anything below ground level is Ground too.
MapCell Classify(float top, const MapBakeSettings& s) {
  if (top >= s.groundLevel + s.blockHeight) return MapCell::Block;
  if (top >= s.groundLevel + s.raisedHeight) return MapCell::Raised;
  return MapCell::Ground;
}

}  // namespace

void MinimapMap::Bake(const Scene& scene, const MapBakeSettings& settings) {
  std::vector<Footprint> footprints;
  for (Collider* c : scene.FindComponents<Collider>()) {
    // Triggers are not solid, and a collider with a body may move, which a grid baked once would
    // not follow.
    if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
    if (!settings.layers.Contains(c->gameObject().layer())) continue;
    LocalBox box;
    if (!LocalBounds(*c, box)) continue;
    const Matrix4 m = c->transform().localToWorldMatrix();
    Footprint f;
    std::vector<Vector2> corners;
    f.top = -1e30f;
    // The three bits of i choose min or max for x, y and z: 5 is max x, min y, max z. Each corner
    // is transformed by itself, so a turned box keeps its slanted outline.
    for (int i = 0; i < 8; ++i) {
      const Vector3 local{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
      const Vector3 w = m.MultiplyPoint(local);
      corners.push_back({w.x, w.z});
      f.top = std::max(f.top, w.y);
    }
    f.hull = ConvexHull(corners);
    f.min = f.max = corners[0];
    for (Vector2 p : corners) f.min = {std::min(f.min.x, p.x), std::min(f.min.y, p.y)}, f.max = {std::max(f.max.x, p.x), std::max(f.max.y, p.y)};
    footprints.push_back(std::move(f));
  }
  // The old grid goes before the early return, so a bake that finds nothing leaves an empty map,
  // where Sample gives Empty everywhere.
  cells_.clear();
  width_ = depth_ = 0;
  if (footprints.empty()) return;

  Vector2 lo = footprints[0].min, hi = footprints[0].max;
  for (const Footprint& f : footprints)
    lo = {std::min(lo.x, f.min.x), std::min(lo.y, f.min.y)}, hi = {std::max(hi.x, f.max.x), std::max(hi.y, f.max.y)};
  // Cells grow when the area is too large for the grid: 3000 m across needs 3000 / 2048, about
  // 1.46 m, instead of 0.5. The 0.01 keeps the divisions below from meeting zero.
  metresPerCell_ = std::max({settings.metresPerCell, 0.01f, (hi.x - lo.x) / kMaxCells, (hi.y - lo.y) / kMaxCells});
  cellsPerMetre_ = 1 / metresPerCell_;
  origin_ = lo;
  width_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / metresPerCell_)));
  depth_ = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / metresPerCell_)));
  cells_.assign(static_cast<size_t>(width_) * depth_, MapCell::Empty);

  // Lowest first, so what stands higher covers what lies under it.
  std::stable_sort(footprints.begin(), footprints.end(), [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
  for (const Footprint& f : footprints) Fill(f, Classify(f.top, settings));
}

void MinimapMap::Fill(const Footprint& f, MapCell cell) {
  // The footprint's bounds limit the scan. It may take in a cell too many at the far side, which
  // the test on the cell's centre sorts out.
  const int x0 = std::max(0, static_cast<int>(std::floor((f.min.x - origin_.x) / metresPerCell_)));
  const int z0 = std::max(0, static_cast<int>(std::floor((f.min.y - origin_.y) / metresPerCell_)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil((f.max.x - origin_.x) / metresPerCell_)));
  const int z1 = std::min(depth_ - 1, static_cast<int>(std::ceil((f.max.y - origin_.y) / metresPerCell_)));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      // Only the centre counts, so a post 0.2 m wide standing between the centres of 0.5 m cells
      // leaves no mark.
      const Vector2 centre{origin_.x + (x + 0.5f) * metresPerCell_, origin_.y + (z + 0.5f) * metresPerCell_};
      if (InsideConvex(f.hull, centre)) cells_[static_cast<size_t>(z) * width_ + x] = cell;
    }
}

}  // namespace sky
