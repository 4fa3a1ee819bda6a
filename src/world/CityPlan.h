#pragma once
// The plan of the city district, made from a seed: a grid of blocks between streets, the
// buildings on each block (with setback tiers on towers and props on their roofs), the
// street furniture, the plazas and the park, and the named spots that level content is
// placed at. The same settings give the same plan on every run and platform; the plan
// holds only numbers, so tests read it without a window or a physics world.
//
// Layout: block centres sit on a grid of pitch blockSize + roadWidth around the origin,
// with a street between every two blocks and a ring street around them all; the origin is
// the middle of the central intersection when the block counts are even. A block is the
// raised pavement (kerb to kerb); its buildings stand pavementWidth in from the kerb, so
// facing facades are roadWidth + 2 pavementWidth apart.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace skyswing {

struct CitySettings {
  uint32_t seed = 1;
  int blocksX = 6, blocksZ = 6;
  float blockSize = 64;       // m, kerb to kerb
  float roadWidth = 14;       // m, kerb to kerb across a street
  float pavementWidth = 3;    // m, kerb to facade
  float kerbHeight = 0.12f;   // m
  float kerbRamp = 0.5f;      // m over which the kerb's collider rises (the hero's capsule does not climb steps)
  float parkingLane = 2.3f;   // m at each kerb where cars park; the lanes between stay clear
  int towers = 4;             // landmark towers above 120 m
  int plazas = 2;
  int parks = 1;
  float minHeight = 25, maxHeight = 80;        // m, most buildings
  float towerMinHeight = 125, towerMaxHeight = 170;  // m
  float border = 30;          // m of backdrop buildings outside the ring street
};

struct CityBox {
  sky::Vector3 lo, hi;
  sky::Vector3 centre() const { return (lo + hi) * 0.5f; }
  sky::Vector3 size() const { return hi - lo; }
};

enum class BlockKind { Buildings, Plaza, Park };

struct CityBlock {
  int ix = 0, iz = 0;
  BlockKind kind = BlockKind::Buildings;
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // kerb edges, m
};

// Facade families; each has its colours and window grid (CityLook).
enum class FacadeFamily { Brick, Concrete, Sandstone, Plaster, Glass, Steel };
inline constexpr int kFacadeFamilies = 6;

// A water tank (drawn round) or a vent standing on a roof; its box is its collider.
struct CityRoofProp {
  CityBox box;
  bool tank = false;
};

struct CityBuilding {
  int block = -1;            // index in blocks; -1 for the backdrop outside the district
  FacadeFamily family = FacadeFamily::Concrete;
  float variation = 0;       // 0..1, per building: lit windows, tints
  bool tower = false;
  std::vector<CityBox> parts;     // the main box first, setback tiers above it; each is a collider
  std::vector<CityRoofProp> roofProps;  // on the top part
  float height() const { return parts.empty() ? 0 : parts.back().hi.y; }
};

enum class PropKind { Lamp, Tree, Bench, Car, Fountain };

struct CityProp {
  PropKind kind = PropKind::Lamp;
  sky::Vector3 position;  // on the ground it stands on, m
  float yaw = 0;          // degrees
  int variant = 0;        // body colour of a car, size of a tree
};

struct CitySpot {
  std::string name;  // "Intersection 3-3", "Plaza 1", "Park", "Roof 17", "Pavement 2-4 N"
  sky::Vector3 position;
};

struct CityPlan {
  CitySettings settings;
  std::vector<CityBlock> blocks;
  std::vector<CityBuilding> buildings;
  std::vector<CityProp> props;
  std::vector<CitySpot> spots;
  CityBox bounds;  // the district with its border: ground everywhere inside

  float pitch() const { return settings.blockSize + settings.roadWidth; }
  // Streets: the centre lines of the streets along x (at these z) and along z (at these x).
  std::vector<float> streetsAlongX() const;
  std::vector<float> streetsAlongZ() const;
  const CitySpot* FindSpot(const std::string& name) const;
};

CityPlan GenerateCity(const CitySettings& settings);

}  // namespace skyswing
