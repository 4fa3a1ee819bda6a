/*
 * Turns plan data into colours, surface patterns and simple shapes. Building looks start from a
 * table row picked by the building's family; walls and roofs are then shifted by the building's
 * own variation, so the same building gets the same look on each call. Ground surfaces use fixed
 * colours. Props are assembled from primitives added to a static batch, with offsets measured from
 * the prop's base and turned by its yaw. Nothing here keeps state, so the calls need no particular
 * order.
 */
#include "world/CityLook.h"

#include <cmath>

namespace skyswing {
namespace {

using sky::Color;
using sky::Matrix4;
using sky::PrimitiveType;
using sky::Quaternion;
using sky::SurfaceLook;
using sky::SurfacePattern;
using sky::Vector3;

// Reads 0xRRGGBB and ignores the bits above the low 24. For 0x8E4A3A the red byte is 0x8E = 142,
// so r is 142 / 255, about 0.557.
Color Hex(uint32_t rgb) {
  return Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
               static_cast<float>(rgb & 0xFF) / 255.0f, 1);
}

// Alpha becomes 1 whatever c holds. Nothing is clamped, so an amount above 1 can push a bright
// channel slightly past 1.
Color Tint(const Color& c, float amount) { return Color(c.r * amount, c.g * amount, c.b * amount, 1); }

struct Family {
  uint32_t wall, glass, roof;
  float spacing, windowWidth, windowHeight, litShare;
};
// Brick, concrete, sandstone, plaster, glass, steel.
constexpr Family kFamilies[kFacadeFamilies] = {
    {0x8E4A3A, 0x2B3440, 0x5E5650, 3.0f, 0.45f, 0.55f, 0.20f},
    {0xB8AE9C, 0x34404C, 0x6E6A64, 3.6f, 0.62f, 0.50f, 0.18f},
    {0xC9A877, 0x3A3A40, 0x7A7064, 3.2f, 0.40f, 0.60f, 0.22f},
    {0xE8E4DA, 0x3B4A58, 0x8A8884, 2.8f, 0.45f, 0.55f, 0.16f},
    {0x4E8C9C, 0x1E3E4E, 0x55606A, 1.6f, 0.90f, 0.80f, 0.12f},
    {0x3C4148, 0x1C2530, 0x4A4E54, 2.0f, 0.75f, 0.70f, 0.25f},
};
constexpr float kShopHeight = 4.5f;  // m, as the plan's ground floors

// The enum value is the row index, so the table must keep the order of FacadeFamily; reordering
// one alone would give buildings another family's colours and windows.
const Family& FamilyOf(const CityBuilding& b) { return kFamilies[static_cast<int>(b.family)]; }

Matrix4 Pose(const Vector3& p, float yaw, const Vector3& scale) {
  return Matrix4::TRS(p, Quaternion::Euler(0, yaw, 0), scale);
}

// A shape placed relative to a prop's base and facing.
void Part(sky::StaticBatch& batch, const CityProp& prop, PrimitiveType shape, const Vector3& offset, const Vector3& scale,
          const Color& color, const Color& emissive = Color::Black()) {
  // The offset is turned before it is added, so a lamp's arm at +z points where the lamp faces.
  const Vector3 p = prop.position + Quaternion::Euler(0, prop.yaw, 0) * offset;
  batch.AddProp(shape, Pose(p, prop.yaw, scale), color, emissive);
}

constexpr uint32_t kCarColours[] = {0xB0302A, 0xE6E6E2, 0x2F5E9E, 0x23252A, 0xD9A521};
constexpr uint32_t kTreeGreens[] = {0x4F7D3A, 0x5C8A3F, 0x476F35};

}  // namespace

SurfaceLook CityLook::Walls(const CityBuilding& b) {
  const Family& f = FamilyOf(b);
  SurfaceLook look;
  look.pattern = SurfacePattern::Facade;
  // Variation runs 0..1, so the wall is scaled by 0.9 to 1.1.
  look.color = Tint(Hex(f.wall), 0.9f + 0.2f * b.variation);
  look.accent = Hex(f.glass);
  look.columnSpacing = f.spacing;
  // Equals the plan's floor height. The plan's roofs stand 4.5 m plus whole floors of 3.4 m above
  // the base, so changing one value alone puts the window rows out of step with the roofs.
  look.floorHeight = 3.4f;
  look.windowWidth = f.windowWidth;
  look.windowHeight = f.windowHeight;
  // Half to one and a half times the family's share: brick's 0.20 becomes 0.10 to 0.30.
  look.litShare = f.litShare * (0.5f + b.variation);
  look.seed = b.variation;
  // Backdrop buildings have block -1 and get no shop front.
  look.shopHeight = b.block >= 0 ? kShopHeight : 0;
  return look;
}

SurfaceLook CityLook::Roof(const CityBuilding& b) {
  SurfaceLook look;
  look.color = Tint(Hex(FamilyOf(b).roof), 0.9f + 0.2f * b.variation);
  return look;
}

SurfaceLook CityLook::Trim(const CityBuilding& b) {
  SurfaceLook look;
  look.color = Tint(Hex(FamilyOf(b).wall), b.family == FacadeFamily::Glass ? 0.6f : 0.78f);
  return look;
}

SurfaceLook CityLook::Asphalt() {
  SurfaceLook look;
  look.pattern = SurfacePattern::Asphalt;
  look.color = Hex(0x3A3D42);
  return look;
}

SurfaceLook CityLook::Pavement(float shade) {
  SurfaceLook look;
  look.pattern = SurfacePattern::Paving;
  look.color = Tint(Hex(0xA9A9A4), shade);
  look.accent = Hex(0x85857F);
  return look;
}

SurfaceLook CityLook::Kerb() {
  SurfaceLook look;
  look.color = Hex(0xC2C2BB);
  return look;
}

SurfaceLook CityLook::PlazaPaving() {
  SurfaceLook look = Pavement();
  look.color = Hex(0xC4B9A4);
  look.accent = Hex(0x9C9282);
  return look;
}

SurfaceLook CityLook::Grass() {
  SurfaceLook look;
  look.pattern = SurfacePattern::Grass;
  look.color = Hex(0x5E8A4A);
  return look;
}

SurfaceLook CityLook::Marking(bool yellow) {
  SurfaceLook look;
  look.color = yellow ? Hex(0xE0B634) : Hex(0xE8E8E4);
  return look;
}

void CityLook::AddProp(sky::StaticBatch& batch, const CityProp& prop) {
  switch (prop.kind) {
    case PropKind::Lamp:
      Part(batch, prop, PrimitiveType::Cylinder, {0, 2.6f, 0}, {0.16f, 2.6f, 0.16f}, Hex(0x3A3F44));
      Part(batch, prop, PrimitiveType::Box, {0, 5.1f, 0.7f}, {0.1f, 0.1f, 1.4f}, Hex(0x3A3F44));
      Part(batch, prop, PrimitiveType::Box, {0, 5.0f, 1.35f}, {0.5f, 0.16f, 0.32f}, Hex(0x50555A),
           Tint(Hex(0xFFE6B0), 0.7f));
      break;
    case PropKind::Tree: {
      // Variants 0, 1 and 2 give crowns 3.4, 4.0 and 4.6 m wide; the centre below rises with the
      // size, from 3.76 to 4.24 m.
      const float size = 3.4f + 0.6f * static_cast<float>(prop.variant);
      Part(batch, prop, PrimitiveType::Cylinder, {0, 1.3f, 0}, {0.32f, 1.3f, 0.32f}, Hex(0x6B4A32));
      Part(batch, prop, PrimitiveType::Sphere, {0, 2.4f + size * 0.4f, 0}, {size, size * 0.9f, size},
           Hex(kTreeGreens[prop.variant % 3]));
      break;
    }
    case PropKind::Bench:
      Part(batch, prop, PrimitiveType::Box, {0, 0.45f, 0}, {1.8f, 0.08f, 0.5f}, Hex(0x8A6440));
      Part(batch, prop, PrimitiveType::Box, {0, 0.75f, -0.25f}, {1.8f, 0.45f, 0.07f}, Hex(0x8A6440));
      Part(batch, prop, PrimitiveType::Box, {0, 0.2f, 0}, {1.5f, 0.4f, 0.35f}, Hex(0x3E4247));
      break;
    case PropKind::Car: {
      const Color body = Hex(kCarColours[prop.variant % 5]);
      Part(batch, prop, PrimitiveType::Box, {0, 0.6f, 0}, {1.8f, 0.8f, 4.4f}, body);
      // The cabin starts at 0.975 m, just inside the body's top at 1.0 m, so no gap shows between
      // them.
      Part(batch, prop, PrimitiveType::Box, {0, 1.25f, -0.2f}, {1.6f, 0.55f, 2.4f}, Hex(0x2A3440));
      Part(batch, prop, PrimitiveType::Box, {0, 0.2f, 0}, {1.7f, 0.4f, 3.8f}, Hex(0x1A1B1E));  // wheels and underbody
      break;
    }
    case PropKind::Fountain:
      Part(batch, prop, PrimitiveType::Cylinder, {0, 0.4f, 0}, {14, 0.4f, 14}, Hex(0xB9B2A4));
      // The water's top is at 0.83 m, a little above the basin's 0.8 m, so the two faces don't
      // coincide and flicker. Being 1.4 m narrower, it leaves a 0.7 m rim.
      Part(batch, prop, PrimitiveType::Cylinder, {0, 0.81f, 0}, {12.6f, 0.02f, 12.6f}, Hex(0x4F93B5),
           Tint(Hex(0x4F93B5), 0.15f));
      Part(batch, prop, PrimitiveType::Cylinder, {0, 1.6f, 0}, {1.6f, 1.6f, 1.6f}, Hex(0xB9B2A4));
      break;
  }
}

void CityLook::AddRoofProp(sky::StaticBatch& batch, const CityRoofProp& prop, int index) {
  const Vector3 c = prop.box.centre(), s = prop.box.size();
  if (prop.tank) {
    // A cylinder is two units tall at scale 1, so half the box height fills the box.
    batch.AddProp(PrimitiveType::Cylinder, Matrix4::TRS(c, Quaternion::Identity(), {s.x, s.y * 0.5f, s.z}),
                  index % 2 ? Hex(0x7A6A58) : Hex(0x8A9096));
  } else {
    batch.AddProp(PrimitiveType::Box, Matrix4::TRS(c, Quaternion::Identity(), s), Hex(0x9AA0A6));
  }
}

}  // namespace skyswing
