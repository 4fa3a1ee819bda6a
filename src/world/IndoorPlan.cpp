#include "world/IndoorPlan.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace skyswing {
namespace {

using sky::Vector3;

constexpr float kPartition = 0.4f;     // m, walls between rooms
constexpr float kSlab = 0.5f;          // m, gallery floor thickness
constexpr float kCageSize = 5;         // m across
constexpr float kCageHeight = 3.5f;    // m
constexpr float kCageBar = 0.12f;      // m, a cage wall's thickness
constexpr float kOutside = 40;         // m of ground outside the walls, inside the bounds
constexpr float kBoundsBelow = 20;     // m

// splitmix64, as the city's plan.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  float Value() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<float>((z ^ (z >> 31)) >> 40) / static_cast<float>(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Value(); }

 private:
  uint64_t s_;
};

CityBox Box(float x0, float y0, float z0, float x1, float y1, float z1) { return {{x0, y0, z0}, {x1, y1, z1}}; }

// A row of rooms between x0 and x1 along a wall, their fronts at zFront facing toward
// the yard (inward = +1 when the yard lies toward +z).
void RoomRow(IndoorPlan& p, Rng& rng, float x0, float x1, float zWall, float zFront, float inward, int& roomNumber) {
  const IndoorSettings& s = p.settings;
  const int count = std::max(1, static_cast<int>((x1 - x0) / s.roomWidth));
  const float w = (x1 - x0) / static_cast<float>(count);
  const float zLo = std::min(zWall, zFront), zHi = std::max(zWall, zFront);
  for (int i = 0; i <= count; ++i) {  // partitions, the row's ends included
    const float x = x0 + w * static_cast<float>(i);
    p.solids.push_back({Box(x - kPartition / 2, 0, zLo, x + kPartition / 2, s.roomHeight, zHi), IndoorLook::InnerWall});
  }
  for (int i = 0; i < count; ++i) {
    const float a = x0 + w * static_cast<float>(i), b = a + w, door = a + w * rng.Range(0.3f, 0.7f);
    const float h = s.doorWidth / 2, f0 = zFront - inward * kPartition, f1 = zFront;
    const float fz0 = std::min(f0, f1), fz1 = std::max(f0, f1);
    p.solids.push_back({Box(a, 0, fz0, door - h, s.roomHeight, fz1), IndoorLook::InnerWall});
    p.solids.push_back({Box(door + h, 0, fz0, b, s.roomHeight, fz1), IndoorLook::InnerWall});
    p.solids.push_back({Box(door - h, 3.2f, fz0, door + h, s.roomHeight, fz1), IndoorLook::InnerWall});  // over the door
    const CityBox inside = Box(a + kPartition / 2, 0, zLo + (inward > 0 ? 0 : kPartition), b - kPartition / 2,
                               s.roomHeight, zHi - (inward > 0 ? kPartition : 0));
    p.rooms.push_back(inside);
    const Vector3 c = inside.centre();
    p.lamps.push_back({PropKind::Lamp, {c.x, s.roomHeight, c.z}, 0, 1});
    if (rng.Value() < 0.5f) {  // a crate in a corner away from the door
      const float cx = door < (a + b) / 2 ? b - 1.8f : a + 1.8f, cz = zWall + inward * 1.8f, size = rng.Range(1.0f, 1.6f);
      p.solids.push_back({Box(cx - size / 2, 0, cz - size / 2, cx + size / 2, size, cz + size / 2), IndoorLook::Crate});
    }
    p.spots.push_back({fmt::format("Room {}", ++roomNumber), {c.x, 0, c.z}});
  }
  // The gallery on top of the rooms.
  p.solids.push_back({Box(x0, s.roomHeight, zLo, x1, s.roomHeight + kSlab, zHi), IndoorLook::Gallery, true});
}

void Cages(IndoorPlan& p, Rng& rng) {
  const IndoorSettings& s = p.settings;
  const int perRow = (s.cages + 1) / 2;
  for (int i = 0; i < s.cages; ++i) {
    const int row = i / perRow, col = i % perRow;
    const float x = (static_cast<float>(col) - (perRow - 1) * 0.5f) * 12 + rng.Range(-1.0f, 1.0f);
    const float z = (row == 0 ? -7.0f : 7.0f);
    const float h = kCageSize / 2;
    p.cages.push_back(Box(x - h + kCageBar, 0, z - h + kCageBar, x + h - kCageBar, kCageHeight, z + h - kCageBar));
    p.solids.push_back({Box(x - h, 0, z - h, x + h, kCageHeight, z - h + kCageBar), IndoorLook::CageFrame});
    p.solids.push_back({Box(x - h, 0, z + h - kCageBar, x + h, kCageHeight, z + h), IndoorLook::CageFrame});
    p.solids.push_back({Box(x - h, 0, z - h + kCageBar, x - h + kCageBar, kCageHeight, z + h - kCageBar), IndoorLook::CageFrame});
    p.solids.push_back({Box(x + h - kCageBar, 0, z - h + kCageBar, x + h, kCageHeight, z + h - kCageBar), IndoorLook::CageFrame});
    p.solids.push_back({Box(x - h, kCageHeight, z - h, x + h, kCageHeight + 0.15f, z + h), IndoorLook::CageFrame});
    p.spots.push_back({fmt::format("Cage {}", i + 1), {x, 0, z}});
    // In front of the cage's door side, facing the yard's middle line.
    p.spots.push_back({fmt::format("Cage {} Door", i + 1), {x, 0, row == 0 ? z + h + 1.5f : z - h - 1.5f}});
  }
}

}  // namespace

const CitySpot* IndoorPlan::FindSpot(const std::string& name) const {
  for (const CitySpot& s : spots)
    if (s.name == name) return &s;
  return nullptr;
}

IndoorPlan GenerateIndoor(const IndoorSettings& settings) {
  IndoorPlan p;
  p.settings = settings;
  const IndoorSettings& s = p.settings;
  Rng rng(s.seed);
  const float L = s.halfLength, W = s.halfWidth, t = s.wallThickness, H = s.wallHeight;
  p.bounds = {{-L - kOutside, -kBoundsBelow, -W - kOutside}, {L + kOutside, H + 10, W + kOutside}};
  // Outer walls; the south one has the entrance gap in its middle.
  const float gate = 4;
  p.solids.push_back({Box(-L - t, 0, W, L + t, H, W + t), IndoorLook::OuterWall});
  p.solids.push_back({Box(-L - t, 0, -W - t, -gate, H, -W), IndoorLook::OuterWall});
  p.solids.push_back({Box(gate, 0, -W - t, L + t, H, -W), IndoorLook::OuterWall});
  p.solids.push_back({Box(-gate, 4.5f, -W - t, gate, H, -W), IndoorLook::OuterWall});
  p.solids.push_back({Box(-L - t, 0, -W, -L, H, W), IndoorLook::OuterWall});
  p.solids.push_back({Box(L, 0, -W, L + t, H, W), IndoorLook::OuterWall});
  // Rooms along the north and south walls; the south row leaves the entrance hall free.
  int rooms = 0;
  const float front = W - s.roomDepth;
  RoomRow(p, rng, -L, L, W, front, -1, rooms);
  RoomRow(p, rng, -L, -gate - 4, -W, -front, 1, rooms);
  RoomRow(p, rng, gate + 4, L, -W, -front, 1, rooms);
  // Ramps along the west and east walls up to the north gallery's front edge.
  const float top = s.roomHeight + kSlab, rampWidth = 3;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (L - rampWidth / 2);
    p.ramps.push_back({{x, 0, front - s.rampLength}, {x, top, front}, rampWidth});
  }
  Cages(p, rng);
  // Yard lamps on posts along the corridor's inner edge.
  for (float x = -L + 10; x <= L - 10; x += 20)
    for (float z : {front - s.corridorWidth - 0.5f, -front + s.corridorWidth + 0.5f})
      p.lamps.push_back({PropKind::Lamp, {x, 0, z}, z > 0 ? 180.0f : 0.0f, 0});
  const float corridor = front - s.corridorWidth * 0.5f;
  p.spots.push_back({"Entrance", {0, 0, -W + 3}});
  p.spots.push_back({"Spawn", {0, 0, -W + 3}});
  p.spots.push_back({"Yard", {0, 0, 0}});
  p.spots.push_back({"Corridor N", {0, 0, corridor}});
  p.spots.push_back({"Corridor S", {-gate - 14, 0, -corridor}});
  p.spots.push_back({"Corridor W", {-L + 3, 0, 0}});
  p.spots.push_back({"Corridor E", {L - 3, 0, 0}});
  p.spots.push_back({"Gallery N", {0, s.roomHeight + kSlab, W - s.roomDepth * 0.5f}});
  p.spots.push_back({"Gallery S", {-gate - 20, s.roomHeight + kSlab, -W + s.roomDepth * 0.5f}});
  return p;
}

}  // namespace skyswing
