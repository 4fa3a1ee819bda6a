// The city's plan: one city per seed, the sizes the district needs, streets left clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "world/CityPlan.h"

namespace skyswing {
namespace {

using sky::Vector3;

// Everything that makes the city what it is, as one comparable list of numbers.
std::vector<float> Fingerprint(const CityPlan& plan) {
  std::vector<float> out;
  for (const CityBlock& b : plan.blocks) out.push_back(static_cast<float>(b.kind));
  for (const CityBuilding& b : plan.buildings) {
    out.push_back(static_cast<float>(b.family));
    for (const CityBox& p : b.parts) out.insert(out.end(), {p.lo.x, p.lo.y, p.lo.z, p.hi.x, p.hi.y, p.hi.z});
    for (const CityRoofProp& p : b.roofProps) out.insert(out.end(), {p.box.lo.x, p.box.hi.y, p.box.hi.z});
  }
  for (const CityProp& p : plan.props) out.insert(out.end(), {static_cast<float>(p.kind), p.position.x, p.position.z});
  return out;
}

CityPlan Plan(uint32_t seed) {
  CitySettings s;
  s.seed = seed;
  return GenerateCity(s);
}

TEST(CityPlanTest, TheSameSeedGivesTheSameCityAndAnotherSeedADifferentOne) {
  const CityPlan a = Plan(7), again = Plan(7), other = Plan(8);
  EXPECT_EQ(Fingerprint(a), Fingerprint(again));
  EXPECT_NE(Fingerprint(a), Fingerprint(other));
  // The street grid is the layout's, not the seed's.
  EXPECT_EQ(a.streetsAlongX(), other.streetsAlongX());
}

TEST(CityPlanTest, TheDistrictHasItsBlocksPlazasParkAndVariedHeights) {
  const CityPlan plan = Plan(7);
  ASSERT_EQ(plan.blocks.size(), 36u);  // 6 x 6
  auto count = [&](BlockKind k) { return std::count_if(plan.blocks.begin(), plan.blocks.end(), [&](auto& b) { return b.kind == k; }); };
  EXPECT_EQ(count(BlockKind::Plaza), 2);
  EXPECT_EQ(count(BlockKind::Park), 1);
  int towers = 0, inRange = 0, district = 0;
  std::vector<FacadeFamily> families;
  for (const CityBuilding& b : plan.buildings) {
    if (b.block < 0) continue;
    ++district;
    if (b.height() > 120) ++towers;
    if (b.height() >= 25 && b.height() <= 82) ++inRange;
    if (std::find(families.begin(), families.end(), b.family) == families.end()) families.push_back(b.family);
  }
  EXPECT_EQ(towers, 4);
  EXPECT_GE(inRange, district * 9 / 10) << "most buildings are 25 to 80 m tall";
  EXPECT_EQ(families.size(), static_cast<size_t>(kFacadeFamilies));
  // Facing facades across a street are about 20 m apart.
  EXPECT_NEAR(plan.settings.roadWidth + 2 * plan.settings.pavementWidth, 20, 0.01f);
}

// True when the box reaches into a street's carriageway between its parking lanes, inside
// the ring street, below the height of a walking hero.
bool BlocksTraffic(const CityPlan& plan, const Vector3& lo, const Vector3& hi) {
  const CitySettings& s = plan.settings;
  const float clear = s.roadWidth * 0.5f - s.parkingLane;
  const float ring = plan.bounds.hi.x - s.border;
  if (lo.y > 2.5f || hi.x < -ring || lo.x > ring || hi.z < -ring || lo.z > ring) return false;
  for (float z : plan.streetsAlongX())
    if (lo.z < z + clear && hi.z > z - clear) return true;
  for (float x : plan.streetsAlongZ())
    if (lo.x < x + clear && hi.x > x - clear) return true;
  return false;
}

TEST(CityPlanTest, NothingSolidStandsInTheStreetsDrivingLanes) {
  for (uint32_t seed : {1u, 7u, 99u}) {
    const CityPlan plan = Plan(seed);
    for (const CityBuilding& b : plan.buildings)
      for (const CityBox& p : b.parts) EXPECT_FALSE(BlocksTraffic(plan, p.lo, p.hi)) << "seed " << seed;
    for (const CityProp& p : plan.props) {
      // Half its footprint: cars along their street, anything else as turned any way.
      Vector3 half(0.95f, 0, 0.95f);
      if (p.kind == PropKind::Car) half = p.yaw == 0 ? Vector3(0.95f, 0, 2.3f) : Vector3(2.3f, 0, 0.95f);
      if (p.kind == PropKind::Fountain) half = Vector3(6.5f, 0, 6.5f);
      EXPECT_FALSE(BlocksTraffic(plan, p.position - half, p.position + half))
          << "seed " << seed << ", prop " << static_cast<int>(p.kind) << " at " << sky::ToString(p.position);
    }
  }
}

TEST(CityPlanTest, NamedSpotsCoverIntersectionsPlazasTheParkRoofsAndPavements) {
  const CityPlan plan = Plan(7);
  struct Case {
    const char* name;
    float y;  // expected height, m; negative: a roof, above 25 m
  };
  const Case cases[] = {
      {"Intersection 0-0", 0}, {"Intersection 3-3", 0}, {"Spawn", 0},   {"Plaza 1", 0.12f},
      {"Plaza 2", 0.12f},      {"Park", 0.12f},         {"Roof 1", -1}, {"Pavement 0-0 N", 0.12f},
      {"Pavement 5-5 E", 0.12f},
  };
  for (const Case& c : cases) {
    const CitySpot* spot = plan.FindSpot(c.name);
    ASSERT_NE(spot, nullptr) << c.name;
    if (c.y >= 0) EXPECT_NEAR(spot->position.y, c.y, 0.001f) << c.name;
    else EXPECT_GT(spot->position.y, 25) << c.name;
  }
  EXPECT_EQ(plan.FindSpot("Spawn")->position, Vector3(0, 0, 0));
  EXPECT_EQ(plan.FindSpot("Plaza 3"), nullptr);
}

TEST(CityPlanTest, RoofSpotsLeaveRoomToLandBesideTheRoofProps) {
  for (uint32_t seed : {1u, 7u, 99u}) {
    const CityPlan plan = Plan(seed);
    int roof = 0;
    for (const CityBuilding& b : plan.buildings) {
      if (b.block < 0) continue;
      const CitySpot* spot = plan.FindSpot("Roof " + std::to_string(++roof));
      ASSERT_NE(spot, nullptr);
      EXPECT_EQ(spot->position.y, b.height());
      for (const CityRoofProp& p : b.roofProps) {
        // Distance from the spot to the prop's footprint, across the roof.
        const float dx = std::max({p.box.lo.x - spot->position.x, 0.0f, spot->position.x - p.box.hi.x});
        const float dz = std::max({p.box.lo.z - spot->position.z, 0.0f, spot->position.z - p.box.hi.z});
        EXPECT_GE(std::hypot(dx, dz), 0.6f) << "seed " << seed << ", " << spot->name;
      }
    }
  }
}

}  // namespace
}  // namespace skyswing
