/*
 * Builds an indoor level in the scene from a generated plan. Build fills one static batch with
 * what is drawn and, beside it, creates separate collider objects for the floor, solids, ramps and
 * standing lamps, then adds the named spots. Drawing and collision are made from the same plan
 * entries, so a change to the shape of one needs the matching change in the other. The helpers
 * above it turn a single plan entry into a mesh, a set of bars or a rotation.
 */
#include "world/IndoorBuilder.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/StaticBatch.h"
#include "world/CityLook.h"
#include "world/WorldObjects.h"

namespace skyswing {
namespace {

using sky::Color;
using sky::SurfaceLook;
using sky::SurfacePattern;
using sky::Vector3;
using sky::WorldMesh;

constexpr float kBarSpacing = 0.5f;  // m between cage bars
constexpr float kRampThickness = 0.3f;  // m, the ramp collider's slab
constexpr float kSmallestFloorTile = 8;  // m

// Fields that a case doesn't set keep SurfaceLook's defaults, so the last three kinds are a plain
// colour.
SurfaceLook Look(IndoorLook kind) {
  SurfaceLook look;
  switch (kind) {
    case IndoorLook::Floor:
      look.pattern = SurfacePattern::Paving;
      look.color = Color(0.56f, 0.55f, 0.52f, 1);
      look.accent = Color(0.45f, 0.44f, 0.42f, 1);
      break;
    case IndoorLook::OuterWall:  // high narrow windows in grey concrete
      look.pattern = SurfacePattern::Facade;
      look.color = Color(0.60f, 0.58f, 0.55f, 1);
      look.accent = Color(0.30f, 0.36f, 0.42f, 1);
      look.columnSpacing = 6;
      look.floorHeight = 6;
      look.windowWidth = 0.3f;
      look.windowHeight = 0.3f;
      look.litShare = 0;
      break;
    case IndoorLook::InnerWall:  // plain plaster; the facade pattern without windows darkens its foot
      look.pattern = SurfacePattern::Facade;
      look.color = Color(0.74f, 0.71f, 0.65f, 1);
      look.windowWidth = 0;
      look.windowHeight = 0;
      break;
    case IndoorLook::Gallery: look.color = Color(0.45f, 0.44f, 0.42f, 1); break;
    case IndoorLook::Crate: look.color = Color(0.54f, 0.41f, 0.27f, 1); break;
    case IndoorLook::CageFrame: look.color = Color(0.23f, 0.25f, 0.27f, 1); break;
  }
  return look;
}

// Vertical bars along a cage wall (the thin side of its box is the wall's thickness).
void CageBars(sky::StaticBatch& batch, const CityBox& wall) {
  const Vector3 size = wall.size(), c = wall.centre();
  const bool alongX = size.x > size.z;
  const float length = alongX ? size.x : size.z;
  const Color steel(0.23f, 0.25f, 0.27f, 1);
  // Starting half a spacing in keeps the bars centred on the wall: 3 m gets six, from 0.25 to 2.75
  // m.
  for (float t = kBarSpacing * 0.5f; t < length; t += kBarSpacing) {
    const float offset = t - length * 0.5f;
    const Vector3 at = alongX ? Vector3(c.x + offset, c.y, c.z) : Vector3(c.x, c.y, c.z + offset);
    // The cylinder is two units tall at scale 1, so half the wall's height makes the bars span it
    // fully.
    batch.AddProp(sky::PrimitiveType::Cylinder, sky::Matrix4::TRS(at, sky::Quaternion::Identity(), {0.08f, size.y * 0.5f, 0.08f}),
                  steel);
  }
}

// Points local z up the ramp, which the collider's size in Build depends on. The two ends must
// differ, or there is no direction to look in.
sky::Quaternion RampRotation(const IndoorRamp& r) {
  return sky::Quaternion::LookRotation((r.to - r.from).Normalized());
}

}  // namespace

// The flag keeps a level that was already built by a direct call from being built again here.
void IndoorBuilder::OnCreate() {
  if (!built_) Build();
}

WorldMesh IndoorBuilder::SolidMesh(const IndoorSolid& solid) {
  WorldMesh mesh;
  const SurfaceLook look = Look(solid.look);
  mesh.AddBox(solid.box.lo, solid.box.hi, look, solid.look == IndoorLook::OuterWall ? Look(IndoorLook::Gallery) : look);
  return mesh;
}

// Expects from at the low end and to at the high end, since the sides hang down from the slope by
// their height difference.
WorldMesh IndoorBuilder::RampMesh(const IndoorRamp& r) {
  WorldMesh mesh;
  const Vector3 along = r.to - r.from;
  // The cross product with up is horizontal, so the ramp is level across its width. Scaled to half
  // the width, it leads from the centre line to either edge.
  const Vector3 side = Vector3::Cross(Vector3::Up(), along).Normalized() * (r.width * 0.5f);
  const Vector3 normal = Vector3::Cross(along, side).Normalized();
  const SurfaceLook look = Look(IndoorLook::Gallery);
  const float len = along.Magnitude();
  const Vector3 a = r.from - side, b = r.from + side, c = r.to + side, d = r.to - side;
  // The normal is flipped if it points down, so the walking surface faces up.
  mesh.AddQuad({a, b, c, d}, normal.y < 0 ? -normal : normal, {{0, 0}, {r.width, 0}, {r.width, len}, {0, len}}, look);
  // Its sides down to the floor, and the high end's face.
  const Vector3 down(0, r.to.y - r.from.y, 0);
  const Vector3 sideN = side.Normalized();
  // This side is a triangle, passed as a quad with its last corner repeated; the other side does
  // the same.
  mesh.AddQuad({r.from + side, r.to + side - down, r.to + side, r.to + side}, sideN, {{0, 0}, {1, 0}, {1, 1}, {1, 1}}, look);
  mesh.AddQuad({r.from - side, r.to - side, r.to - side - down, r.to - side - down}, -sideN, {{0, 0}, {1, 1}, {1, 0}, {1, 0}},
               look);
  // Dropping y leaves the horizontal heading, which is the normal of the upright face at the high
  // end.
  const Vector3 endN = Vector3(along.x, 0, along.z).Normalized();
  mesh.AddQuad({r.to - side - down, r.to + side - down, r.to + side, r.to - side}, endN, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, look);
  return mesh;
}

void IndoorBuilder::Build() {
  IndoorSettings settings;
  // Only the seed is passed on; the other settings keep their defaults.
  settings.seed = static_cast<uint32_t>(seed);
  plan_ = GenerateIndoor(settings);
  auto* batch = gameObject().GetComponent<sky::StaticBatch>();
  if (!batch) batch = gameObject().AddComponent<sky::StaticBatch>();
  // A batch already on the object is reused, so its old shapes must go first.
  batch->Clear();
  batch->chunkSize = chunkSize;
  const CityBox& bounds = plan_.bounds;
  WorldMesh ground;
  // A chunk size of 32 gives 16 m tiles, and anything under 16 gives 8 m. The minimum also keeps
  // the loop steps above zero when the chunk size is 0.
  const float tile = std::max(chunkSize * 0.5f, kSmallestFloorTile);  // tiles fall into chunks
  for (float x = bounds.lo.x; x < bounds.hi.x; x += tile)
    for (float z = bounds.lo.z; z < bounds.hi.z; z += tile)
      ground.AddGround(x, z, std::min(x + tile, bounds.hi.x), std::min(z + tile, bounds.hi.z), 0, Look(IndoorLook::Floor));
  batch->Add(ground);
  sky::SceneObject* colliders = WorldObjects::Group(gameObject(), "Colliders");
  // The slab's top is at 0, level with the drawn floor, and it reaches 2 m down.
  WorldObjects::Box(*colliders, "Floor", {{bounds.lo.x, -2, bounds.lo.z}, {bounds.hi.x, 0, bounds.hi.z}},
                    WorldObjects::kGroundLayer);
  for (size_t i = 0; i < plan_.solids.size(); ++i) {
    const IndoorSolid& solid = plan_.solids[i];
    if (DrawnAsBox(solid)) batch->Add(SolidMesh(solid));
    else CageBars(*batch, solid.box);
    WorldObjects::Box(*colliders, fmt::format("Solid {}", i + 1), solid.box,
                      solid.walkable ? WorldObjects::kGroundLayer : WorldObjects::kObstacleLayer);
  }
  for (size_t i = 0; i < plan_.ramps.size(); ++i) {
    const IndoorRamp& r = plan_.ramps[i];
    batch->Add(RampMesh(r));
    const sky::Quaternion q = RampRotation(r);
    // Half the thickness is taken off along the ramp's own up direction, not straight down, so the
    // slab's top face runs exactly from one end to the other.
    const Vector3 centre = (r.from + r.to) * 0.5f - q * Vector3(0, kRampThickness * 0.5f, 0);
    // The empty box only sets the position; the rotation and the real size follow, because a
    // CityBox cannot describe a tilted shape.
    sky::SceneObject* o = WorldObjects::Box(*colliders, fmt::format("Ramp {}", i + 1), CityBox{centre, centre},
                                            WorldObjects::kGroundLayer);
    o->transform().SetRotation(q);
    o->GetComponent<sky::BoxCollider>()->size = {r.width, kRampThickness, (r.to - r.from).Magnitude()};
  }
  for (const CityProp& lamp : plan_.lamps) {
    // Ceiling lamps get no collider. They hang from their position, while standing lamps rise from
    // it.
    if (lamp.variant == 1) {  // a ceiling lamp
      batch->AddProp(sky::PrimitiveType::Box,
                     sky::Matrix4::TRS(lamp.position - Vector3(0, 0.08f, 0), sky::Quaternion::Identity(), {1.2f, 0.12f, 0.4f}),
                     Color(0.9f, 0.9f, 0.85f, 1), Color(0.9f, 0.85f, 0.7f, 1));
    } else {
      CityLook::AddProp(*batch, lamp);
      // Covers the pole from 0 to 5.2 m, the height CityLook draws it; the arm has no collider.
      WorldObjects::Box(*colliders, "Lamp", lamp.position + Vector3(0, 2.6f, 0), {0.3f, 5.2f, 0.3f}, 0,
                        WorldObjects::kObstacleLayer);
    }
  }
  sky::SceneObject* spots = WorldObjects::Group(gameObject(), "Spots");
  for (const CitySpot& spot : plan_.spots) WorldObjects::Spot(*spots, spot.name, spot.position);
  built_ = true;
  sky::Log::Info("indoor: seed {}, {} solids, {} rooms, {} cages, {} triangles in {} chunks", seed, plan_.solids.size(),
                 plan_.rooms.size(), plan_.cages.size(), batch->triangleCount(), batch->chunks().size());
}

}  // namespace skyswing
