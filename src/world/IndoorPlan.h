#pragma once
// The plan of the indoor level's building, made from a seed: a walled prison block with a
// row of rooms along each side under a gallery, a corridor ring in front of the rooms, an
// open yard in the middle with cages, ramps up to the galleries, and named spots. Like the
// city's plan it holds only numbers.
//
// Layout (metres, the origin at the yard's middle): the outer walls enclose
// |x| <= halfLength, |z| <= halfWidth; rooms are roomDepth deep along each wall; the
// corridor runs corridorWidth wide in front of them; the yard fills the rest.
#include <cstdint>
#include <string>
#include <vector>

#include "world/CityPlan.h"

namespace skyswing {

struct IndoorSettings {
  uint32_t seed = 1;
  float halfLength = 60, halfWidth = 40;  // m, inside the outer walls
  float wallHeight = 12, wallThickness = 1;
  float roomDepth = 10, roomWidth = 10;   // m
  float roomHeight = 5.5f;                // m, the gallery floor above the rooms
  float corridorWidth = 6;                // m, wide enough for the follow camera
  float doorWidth = 3;                    // m
  float rampLength = 16;                  // m, up to the gallery
  int cages = 6;
};

enum class IndoorLook { Floor, OuterWall, InnerWall, Gallery, Crate, CageFrame };

// One solid box: drawn with its look, and a collider unless it is only trim.
struct IndoorSolid {
  CityBox box;
  IndoorLook look = IndoorLook::InnerWall;
  bool walkable = false;  // on "Ground" (floors, ramps) rather than "Obstical"
};

// A ramp (the stairs, for collision and looks): a slope from the middle of its low end
// on the floor to the middle of its high end, `width` across.
struct IndoorRamp {
  sky::Vector3 from, to;
  float width = 3;
};

struct IndoorPlan {
  IndoorSettings settings;
  std::vector<IndoorSolid> solids;
  std::vector<IndoorRamp> ramps;
  std::vector<CityBox> cages;        // the space inside each cage
  std::vector<CityBox> rooms;        // the space inside each room
  std::vector<CityProp> lamps;       // ceiling lamps and yard lamps (Lamp props)
  std::vector<CitySpot> spots;       // "Entrance", "Yard", "Cage n", "Room n", "Gallery N|S", "Corridor N|S|E|W", "Spawn"
  CityBox bounds;

  const CitySpot* FindSpot(const std::string& name) const;
};

IndoorPlan GenerateIndoor(const IndoorSettings& settings);

}  // namespace skyswing
