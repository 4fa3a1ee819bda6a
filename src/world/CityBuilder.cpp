/*
 * Generates a city plan from the seed and block counts, then turns it into drawn geometry,
 * colliders, named spots and swing trigger volumes under its own object. OnCreate leads to Build,
 * which fills plan_ first because the later steps read their streets, blocks, buildings and props
 * from it. The mesh functions are static and work from plan data alone, and their results go into
 * one StaticBatch. Drawing and collision are built separately from the same plan, so a shape
 * changed in one has to be matched in the other.
 */
#include "world/CityBuilder.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/StaticBatch.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "world/CityLook.h"
#include "world/WorldObjects.h"

namespace skyswing {
namespace {

using sky::SurfaceLook;
using sky::Vector2;
using sky::Vector3;
using sky::WorldMesh;

constexpr float kTrimWidth = 0.35f;     // m, parapet thickness
constexpr float kTrimOut = 0.2f;        // m the parapet stands out of the wall
constexpr float kTrimBelow = 0.6f;      // m of wall under the roof line the parapet covers
constexpr float kTrimAbove = 0.45f;     // m the parapet rises over the roof
constexpr float kOcclusionBand = 1.4f;  // m of pavement darkened at the foot of walls
constexpr float kOcclusionShade = 0.62f;
// The lift keeps the markings from lying in the same plane as the asphalt at y = 0, where the two
// would flicker.
constexpr float kMarkingHeight = 0.02f; // m over the asphalt
constexpr float kGroundTile = 39;       // m, asphalt tiles (so that they fall into chunks)
constexpr float kGroundThickness = 2;   // m of the street collider under y = 0
constexpr float kSwingZoneHeight = 200; // m, above the tallest tower
constexpr float kSwingZoneGap = 0.5f;   // m between zones that meet

// Four boxes form a frame round the roof edge. For a roof at y = 30 they span 29.4 to 30.45, and
// each is 0.55 m thick: 0.2 m outside the wall and 0.35 m inside it. The z sides run the full
// length and the x sides fit between them, so the corners do not overlap.
void Parapet(WorldMesh& mesh, const CityBox& part, const SurfaceLook& trim) {
  const float y0 = part.hi.y - kTrimBelow, y1 = part.hi.y + kTrimAbove;
  const float x0 = part.lo.x - kTrimOut, x1 = part.hi.x + kTrimOut, z0 = part.lo.z - kTrimOut, z1 = part.hi.z + kTrimOut;
  const float w = kTrimWidth + kTrimOut;
  mesh.AddBox({x0, y0, z0}, {x1, y1, z0 + w}, trim, trim);
  mesh.AddBox({x0, y0, z1 - w}, {x1, y1, z1}, trim, trim);
  mesh.AddBox({x0, y0, z0 + w}, {x0 + w, y1, z1 - w}, trim, trim);
  mesh.AddBox({x1 - w, y0, z0 + w}, {x1, y1, z1 - w}, trim, trim);
}

// A flat strip of ground whose edge `dark` (0..3: the z0, x1, z1, x0 side) is darkened.
void GroundStrip(WorldMesh& mesh, float x0, float z0, float x1, float z1, float y, const SurfaceLook& look, int dark) {
  const Vector3 c[4] = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
  float shade[4] = {1, 1, 1, 1};
  // Corners 0..3 are (x0,z0) (x0,z1) (x1,z1) (x1,z0).
  const int corners[4][2] = {{0, 3}, {2, 3}, {1, 2}, {0, 1}};
  // A negative `dark` leaves the four corners at full brightness.
  if (dark >= 0)
    for (int k : corners[dark]) shade[k] = kOcclusionShade;
  // Texture coordinates are the world x and z, so the pattern runs on without a seam from one
  // strip to its neighbour.
  mesh.AddQuad(c, Vector3::Up(), {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}}, look, shade);
}

// The pavement ring of a built block: an outer band and, at the foot of the walls, a band
// that darkens toward them.
void PavementRing(WorldMesh& mesh, const CityBlock& b, float pw, float y) {
  // The dark band takes at most 60 % of the pavement, so a narrow one keeps an outer band: a width
  // of 4 gives 1.4 dark and 2.6 outer, a width of 2 gives 1.2 and 0.8.
  const float band = std::min(kOcclusionBand, pw * 0.6f), out = pw - band;
  const SurfaceLook look = CityLook::Pavement();
  // South and north strips run the block's whole width; west and east fill between them.
  GroundStrip(mesh, b.x0, b.z0, b.x1, b.z0 + out, y, look, -1);
  // The darkened edge is the one facing the building: z1 for this south strip, then z0, x1 and x0
  // for the north, west and east ones.
  GroundStrip(mesh, b.x0 + out, b.z0 + out, b.x1 - out, b.z0 + pw, y, look, 2);
  GroundStrip(mesh, b.x0, b.z1 - out, b.x1, b.z1, y, look, -1);
  GroundStrip(mesh, b.x0 + out, b.z1 - pw, b.x1 - out, b.z1 - out, y, look, 0);
  GroundStrip(mesh, b.x0, b.z0 + out, b.x0 + out, b.z1 - out, y, look, -1);
  GroundStrip(mesh, b.x0 + out, b.z0 + pw, b.x0 + pw, b.z1 - pw, y, look, 1);
  GroundStrip(mesh, b.x1 - out, b.z0 + out, b.x1, b.z1 - out, y, look, -1);
  GroundStrip(mesh, b.x1 - pw, b.z0 + pw, b.x1 - out, b.z1 - pw, y, look, 3);
}

void Kerbs(WorldMesh& mesh, const CityBlock& b, float h) {
  const SurfaceLook look = CityLook::Kerb();
  struct Side {
    Vector3 a, b, n;
  };
  // The sides go round the block, each starting where the one before ended, with normals pointing
  // out to the street. These drawn faces are vertical, unlike the sloped edges in
  // AddBlockCollider.
  const Side sides[] = {{{b.x0, 0, b.z0}, {b.x1, 0, b.z0}, Vector3::Back()},
                        {{b.x1, 0, b.z0}, {b.x1, 0, b.z1}, Vector3::Right()},
                        {{b.x1, 0, b.z1}, {b.x0, 0, b.z1}, Vector3::Forward()},
                        {{b.x0, 0, b.z1}, {b.x0, 0, b.z0}, Vector3::Left()}};
  for (const Side& s : sides) {
    const Vector3 up(0, h, 0);
    mesh.AddQuad({s.a, s.b, s.b + up, s.a + up}, s.n, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, look);
  }
}

void Dashes(WorldMesh& mesh, bool alongX, float fixed, float from, float to, float width, float dash, float gap,
            bool yellow) {
  const SurfaceLook look = CityLook::Marking(yellow);
  const float y = kMarkingHeight, h = width * 0.5f;
  // Draws whole dashes and drops one that would pass the end: from 0 to 20 with dash 3 and gap 3
  // they start at 0, 6 and 12, as one at 18 would end at 21. The 0.01 lets a dash that fits
  // exactly survive float rounding.
  for (float t = from; t + dash <= to + 0.01f; t += dash + gap) {
    if (alongX) GroundStrip(mesh, t, fixed - h, t + dash, fixed + h, y, look, -1);
    else GroundStrip(mesh, fixed - h, t, fixed + h, t + dash, y, look, -1);
  }
}

// A zebra crossing across a street (alongX: the street runs along x), from `at` to at+depth.
void Crossing(WorldMesh& mesh, bool alongX, float fixed, float at, float depth, float roadWidth) {
  const SurfaceLook look = CityLook::Marking(false);
  constexpr float kStripe = 0.55f, kStep = 1.1f;  // m
  // Stripes are long in the street's direction and are spaced across its width. A 12 m road
  // centred on 0 gets ten, the first starting at -5.4 and the last ending at 5.05.
  for (float s = fixed - roadWidth * 0.5f + 0.6f; s + kStripe < fixed + roadWidth * 0.5f - 0.4f; s += kStep) {
    if (alongX) GroundStrip(mesh, at, s, at + depth, s + kStripe, kMarkingHeight, look, -1);
    else GroundStrip(mesh, s, at, s + kStripe, at + depth, kMarkingHeight, look, -1);
  }
}

// One prop's solid part, if it has one: centre, size, yaw.
struct PropSolid {
  bool solid;
  Vector3 centre, size;
};
// Each centre is lifted by half the box's height, so the box stands on the prop's position: a lamp
// 5.2 m tall is centred at 2.6.
PropSolid SolidOf(const CityProp& p) {
  const Vector3 at = p.position;
  switch (p.kind) {
    case PropKind::Lamp: return {true, at + Vector3(0, 2.6f, 0), {0.3f, 5.2f, 0.3f}};
    case PropKind::Tree: return {true, at + Vector3(0, 1.5f, 0), {0.5f, 3.0f, 0.5f}};
    case PropKind::Bench: return {true, at + Vector3(0, 0.45f, 0), {1.8f, 0.9f, 0.6f}};
    case PropKind::Car: return {true, at + Vector3(0, 0.8f, 0), {1.9f, 1.6f, 4.5f}};
    case PropKind::Fountain: return {true, at + Vector3(0, 0.4f, 0), {13.0f, 0.8f, 13.0f}};
  }
  // A kind without a case above ends up here and gets no collider.
  return {false, {}, {}};
}

// Indexed by PropKind's numeric value in BuildColliders, so the order and length must follow that
// enum.
constexpr const char* kPropNames[] = {"Lamp", "Tree", "Bench", "Car", "Fountain"};

}  // namespace

void CityBuilder::OnCreate() {
  // A repeated call would otherwise create the child objects a second time.
  if (built_) return;
  Build();
}

void CityBuilder::Build() {
  CitySettings settings;
  settings.seed = static_cast<uint32_t>(seed);
  // Out-of-range counts are pulled in rather than rejected: 0 becomes 1 and 100 becomes 32.
  settings.blocksX = std::clamp(blocksX, 1, 32);
  settings.blocksZ = std::clamp(blocksZ, 1, 32);
  plan_ = GenerateCity(settings);
  auto* batch = gameObject().GetComponent<sky::StaticBatch>();
  if (!batch) batch = gameObject().AddComponent<sky::StaticBatch>();
  // The object may already have carried a batch, so its contents are dropped before the city is
  // added.
  batch->Clear();
  batch->chunkSize = chunkSize;
  batch->Add(GroundMesh(plan_));
  batch->Add(MarkingsMesh(plan_));
  for (const CityBuilding& b : plan_.buildings) {
    batch->Add(BuildingMesh(b));
    for (size_t i = 0; i < b.roofProps.size(); ++i) CityLook::AddRoofProp(*batch, b.roofProps[i], static_cast<int>(i));
  }
  for (const CityProp& p : plan_.props) CityLook::AddProp(*batch, p);
  BuildColliders();
  BuildSpots();
  BuildSwingZones();
  built_ = true;
  sky::Log::Info("city: seed {}, {} buildings, {} props, {} triangles in {} chunks", seed, plan_.buildings.size(),
                 plan_.props.size(), batch->triangleCount(), batch->chunks().size());
}

WorldMesh CityBuilder::BuildingMesh(const CityBuilding& b) {
  WorldMesh mesh;
  // Must come before parts[0] is read; a building without parts yields an empty mesh.
  if (b.parts.empty()) return mesh;
  const float base = b.parts[0].lo.y;
  const SurfaceLook walls = CityLook::Walls(b), roof = CityLook::Roof(b), trim = CityLook::Trim(b);
  for (const CityBox& part : b.parts) {
    // The last argument is the part's height above the first part's foot: with the first at y = 0,
    // a part starting at y = 20 passes 20.
    mesh.AddBox(part.lo, part.hi, walls, roof, part.lo.y - base);
    Parapet(mesh, part, trim);
  }
  return mesh;
}

WorldMesh CityBuilder::GroundMesh(const CityPlan& plan) {
  WorldMesh mesh;
  const CitySettings& s = plan.settings;
  const CityBox& bounds = plan.bounds;
  // The last tile in each direction is cut at the bounds: 100 m is covered by tiles of 39, 39 and
  // 22.
  for (float x = bounds.lo.x; x < bounds.hi.x; x += kGroundTile)
    for (float z = bounds.lo.z; z < bounds.hi.z; z += kGroundTile)
      mesh.AddGround(x, z, std::min(x + kGroundTile, bounds.hi.x), std::min(z + kGroundTile, bounds.hi.z), 0,
                     CityLook::Asphalt());
  for (const CityBlock& b : plan.blocks) {
    const float y = s.kerbHeight;
    if (b.kind == BlockKind::Buildings) {
      // Draws just the ring; the ground inside it, where the buildings stand, gets no surface from
      // this function.
      PavementRing(mesh, b, s.pavementWidth, y);
    } else if (b.kind == BlockKind::Plaza) {
      mesh.AddGround(b.x0, b.z0, b.x1, b.z1, y, CityLook::PlazaPaving());
    } else {
      // `path` is half the path's width, so the paths are 6 m wide. The one along x is a single
      // piece and the one along z is split around it, so they do not overlap at the centre. The
      // extra 0.01 keeps them clear of the grass plane.
      const float cx = (b.x0 + b.x1) * 0.5f, cz = (b.z0 + b.z1) * 0.5f, path = 3;
      mesh.AddGround(b.x0, b.z0, b.x1, b.z1, y, CityLook::Grass());
      mesh.AddGround(b.x0, cz - path, b.x1, cz + path, y + 0.01f, CityLook::Pavement());
      mesh.AddGround(cx - path, b.z0, cx + path, cz - path, y + 0.01f, CityLook::Pavement());
      mesh.AddGround(cx - path, cz + path, cx + path, b.z1, y + 0.01f, CityLook::Pavement());
    }
    Kerbs(mesh, b, s.kerbHeight);
  }
  return mesh;
}

WorldMesh CityBuilder::MarkingsMesh(const CityPlan& plan) {
  WorldMesh mesh;
  const CitySettings& s = plan.settings;
  const float half = s.roadWidth * 0.5f, lane = half - s.parkingLane;
  const std::vector<float> alongX = plan.streetsAlongX(), alongZ = plan.streetsAlongZ();
  constexpr float kCrossingFrom = 1.2f, kCrossingDepth = 3.2f;  // m from the intersection's edge
  auto street = [&](bool isAlongX, float fixed, const std::vector<float>& cross) {
    // Works on the stretch between two neighbouring cross streets, so a single cross street gives
    // no markings.
    for (size_t i = 0; i + 1 < cross.size(); ++i) {
      // With cross streets at 0 and 100 and a 12 m road, the stretch is 6 to 94. The crossings
      // take 7.2 to 10.4 and 89.6 to 92.8, and the lines run from 11.4 to 88.6, 1 m short of each
      // crossing.
      const float from = cross[i] + half, to = cross[i + 1] - half;
      const float inner0 = from + kCrossingFrom + kCrossingDepth + 1, inner1 = to - kCrossingFrom - kCrossingDepth - 1;
      Dashes(mesh, isAlongX, fixed, inner0, inner1, 0.16f, 3, 3, true);
      // A dash as long as the stretch with no gap draws one unbroken line on each side, where the
      // parking lane begins.
      for (float side : {-1.0f, 1.0f}) Dashes(mesh, isAlongX, fixed + side * lane, inner0, inner1, 0.12f, inner1 - inner0, 0, false);
      Crossing(mesh, isAlongX, fixed, from + kCrossingFrom, kCrossingDepth, s.roadWidth);
      Crossing(mesh, isAlongX, fixed, to - kCrossingFrom - kCrossingDepth, kCrossingDepth, s.roadWidth);
    }
  };
  // Streets along x are given by their z coordinate and streets along z by their x, so each list
  // serves as the other's cross streets.
  for (float z : alongX) street(true, z, alongZ);
  for (float x : alongZ) street(false, x, alongX);
  return mesh;
}

void CityBuilder::AddBlockCollider(sky::SceneObject& parent, const CityBlock& b) {
  // The pavement's top, with its edges ramped down to the street over kerbRamp metres.
  const CitySettings& s = plan_.settings;
  const float r = s.kerbRamp, h = s.kerbHeight;
  // Vertices 0 to 3 are the outer corners at street level and 4 to 7 the same corners raised and
  // moved in by the ramp, so k + 4 is the top partner of k. The index arithmetic below depends on
  // that order.
  std::vector<Vector3> v = {{b.x0, 0, b.z0},     {b.x1, 0, b.z0},     {b.x1, 0, b.z1},     {b.x0, 0, b.z1},
                            {b.x0 + r, h, b.z0 + r}, {b.x1 - r, h, b.z0 + r}, {b.x1 - r, h, b.z1 - r}, {b.x0 + r, h, b.z1 - r}};
  std::vector<int> t = {4, 5, 6, 4, 6, 7};  // top
  for (int k = 0; k < 4; ++k) {
    const int a = k, bb = (k + 1) % 4;
    // Two triangles per sloped side. The last side wraps round: k = 3 gives 3, 0, 4 and 3, 4, 7.
    t.insert(t.end(), {a, bb, bb + 4, a, bb + 4, a + 4});
  }
  // Front faces up: rays from above must hit them.
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    if (Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y < 0) std::swap(t[i + 1], t[i + 2]);
  sky::SceneObject* o = parent.scene().CreateObject(fmt::format("Block {}-{}", b.ix, b.iz), &parent);
  // A negative lookup result falls back to layer 0.
  o->SetLayer(std::max(0, sky::Layers::NameToLayer(WorldObjects::kGroundLayer)));
  o->AddComponent<sky::MeshCollider>()->SetMesh(std::move(v), std::move(t));
}

void CityBuilder::BuildColliders() {
  sky::SceneObject* root = WorldObjects::Group(gameObject(), "Colliders");
  const CityBox& bounds = plan_.bounds;
  // One slab under the whole district with its top at y = 0, the height of the drawn asphalt; the
  // block colliders rise from it.
  WorldObjects::Box(*root, "Street", {{bounds.lo.x, -kGroundThickness, bounds.lo.z}, {bounds.hi.x, 0, bounds.hi.z}},
                    WorldObjects::kGroundLayer);
  for (const CityBlock& block : plan_.blocks) AddBlockCollider(*root, block);
  sky::SceneObject* buildings = WorldObjects::Group(*root, "Buildings");
  for (size_t i = 0; i < plan_.buildings.size(); ++i) {
    const CityBuilding& b = plan_.buildings[i];
    sky::SceneObject* o = WorldObjects::Group(*buildings, fmt::format("Building {}", i + 1));
    for (size_t k = 0; k < b.parts.size(); ++k)
      WorldObjects::Box(*o, fmt::format("Part {}", k + 1), b.parts[k], WorldObjects::kObstacleLayer);
    for (size_t k = 0; k < b.roofProps.size(); ++k)
      WorldObjects::Box(*o, fmt::format("Roof prop {}", k + 1), b.roofProps[k].box, WorldObjects::kObstacleLayer);
  }
  sky::SceneObject* props = WorldObjects::Group(*root, "Props");
  for (size_t i = 0; i < plan_.props.size(); ++i) {
    const CityProp& p = plan_.props[i];
    const PropSolid solid = SolidOf(p);
    if (!solid.solid) continue;
    // The number is the prop's place in the plan, counted from 1 across the kinds: a car in third
    // place is "Car 3", even if it is the first car.
    WorldObjects::Box(*props, fmt::format("{} {}", kPropNames[static_cast<int>(p.kind)], i + 1), solid.centre, solid.size,
                      p.yaw, WorldObjects::kObstacleLayer);
  }
}

void CityBuilder::BuildSwingZones() {
  if (swingZoneType.empty()) return;
  // Streets along z get one zone each, the whole district long; streets along x one zone
  // per stretch between them, a little apart, so that the hero leaves one zone before it
  // enters the next (leaving any zone clears the swing flag).
  const CitySettings& s = plan_.settings;
  // A zone covers the road and the pavement on both sides of it.
  const float width = s.roadWidth + 2 * s.pavementWidth, height = kSwingZoneHeight;
  const std::vector<float> alongX = plan_.streetsAlongX(), alongZ = plan_.streetsAlongZ();
  // front() and back() need at least one street along x in the plan.
  const float z0 = alongX.front() - width / 2, z1 = alongX.back() + width / 2;
  sky::SceneObject* root = WorldObjects::Group(gameObject(), "Swing Zones");
  auto zone = [&](const std::string& name, const CityBox& box) {
    sky::SceneObject* o = WorldObjects::Box(*root, name, box, "SwingZone");
    // Makes the volume report overlaps instead of blocking whatever moves through the street.
    o->GetComponent<sky::BoxCollider>()->isTrigger = true;
    // If the named type cannot be added, the volume is switched off, so no unmarked trigger stays
    // active.
    if (!o->AddComponentByType(swingZoneType)) o->SetActive(false);
  };
  for (size_t i = 0; i < alongZ.size(); ++i)
    zone(fmt::format("Along z {}", i), {{alongZ[i] - width / 2, 0, z0}, {alongZ[i] + width / 2, height, z1}});
  // With streets along z at 0 and 100 and a width of 20, their zones cover -10 to 10 and 90 to
  // 110, and the zone between them runs from 10.5 to 89.5. One street along z leaves no stretch,
  // hence no zones along x.
  for (size_t k = 0; k < alongX.size(); ++k)
    for (size_t i = 0; i + 1 < alongZ.size(); ++i)
      zone(fmt::format("Along x {}-{}", k, i), {{alongZ[i] + width / 2 + kSwingZoneGap, 0, alongX[k] - width / 2},
                                                {alongZ[i + 1] - width / 2 - kSwingZoneGap, height, alongX[k] + width / 2}});
}

void CityBuilder::BuildSpots() {
  sky::SceneObject* root = WorldObjects::Group(gameObject(), "Spots");
  // Names pass through from the plan unchanged, so renaming a spot there renames the object that
  // level content relies on.
  for (const CitySpot& spot : plan_.spots) WorldObjects::Spot(*root, spot.name, spot.position);
}

}  // namespace skyswing
