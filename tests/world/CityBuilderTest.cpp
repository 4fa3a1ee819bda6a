// The built city in a running scene: colliders that match what is drawn, streets clear at
// street level, spots on walkable ground, kerbs the hero's capsule can walk up.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "EngineFixture.h"
#include "platform/ai/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/StaticBatch.h"
#include "platform/scene/Layers.h"
#include "world/CityBuilder.h"
#include "world/WorldComponents.h"

namespace skyswing {
namespace {

using sky::Vector3;

class CityBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::RegisterPhysicsComponents();
    sky::RegisterRenderComponents();
    RegisterWorldComponents();
  }
  // A small district (3 x 3 blocks) keeps the tests quick; the layout rules are the same.
  CityBuilder& Build(int seed = 3, int blocks = 3) {
    sky::SceneObject* city = world.Create("City");
    // The object stays inactive while the seed and block counts are set, and is switched on only
    // when they are in place. Setting them after activation would leave the builder to start from
    // its defaults.
    city->SetActive(false);
    auto* b = city->AddComponent<CityBuilder>();
    b->seed = seed;
    b->blocksX = b->blocksZ = blocks;
    city->SetActive(true);
    world.Frames(2);  // colliders reach the physics world
    // The scene owns the builder, so the reference is good only while the fixture's world lives.
    return *b;
  }
  sky::SceneObject* Find(const std::string& path) { return world.scene().Find(path); }

  sky::test::EngineFixture world;
};

// Merges the collider boxes of a building's parts into one box and compares that with the bounds
// of the drawn mesh.
TEST_F(CityBuilderTest, EveryBuildingHasCollidersMatchingItsMesh) {
  const CityPlan& plan = Build().plan();
  const int obstacle = sky::Layers::NameToLayer("Obstical");
  for (size_t i = 0; i < plan.buildings.size(); ++i) {
    const CityBuilding& b = plan.buildings[i];
    // Object names count from 1 and the plan from 0, so plan.buildings[0] is "Building 1" and its
    // parts[0] is "Part 1".
    const std::string path = fmt::format("City/Colliders/Buildings/Building {}", i + 1);
    // The box starts inside out, low at plus infinity and high at minus infinity, so the first
    // part sets both ends. A building without parts would stay that way and fail the bounds checks
    // below.
    Vector3 lo(INFINITY, INFINITY, INFINITY), hi = -lo;
    for (size_t k = 0; k < b.parts.size(); ++k) {
      sky::SceneObject* part = Find(fmt::format("{}/Part {}", path, k + 1));
      ASSERT_NE(part, nullptr) << path;
      auto* box = part->GetComponent<sky::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(part->layer(), obstacle);
      // Takes the box as centred on its object, unrotated and unscaled; a turned part would need
      // its corners worked out instead.
      const Vector3 c = part->transform().position(), h = box->size * 0.5f;
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], c[a] - h[a]);
        hi[a] = std::max(hi[a], c[a] + h[a]);
      }
    }
    // The drawn building is the colliders' boxes with a parapet on top that stands a
    // little out of the walls.
    Vector3 mlo, mhi;
    CityBuilder::BuildingMesh(b).BoundsOf(mlo, mhi);
    // The base must match closely. The looser limits, 0.5 m at the top and 0.25 m at the sides,
    // leave room for the parapet.
    EXPECT_NEAR(mlo.y, lo.y, 0.01f) << path;
    EXPECT_NEAR(mhi.y, hi.y, 0.5f) << path;
    for (int a : {0, 2}) {
      EXPECT_NEAR(mlo[a], lo[a], 0.25f) << path;
      EXPECT_NEAR(mhi[a], hi[a], 0.25f) << path;
    }
  }
}

TEST_F(CityBuilderTest, StreetsAreClearOfCollidersAtStreetLevel) {
  const CityPlan& plan = Build().plan();
  const CitySettings& s = plan.settings;
  // Every layer except Ground, so the road surface itself is not reported as an obstacle.
  const sky::LayerMask solid(~sky::LayerMask::GetMask({"Ground"}).value);
  // The 0.5 m is the radius of the probe spheres below, so the outermost sphere just touches the
  // edge of the parking lane without reaching into it.
  const float lane = s.roadWidth * 0.5f - s.parkingLane - 0.5f;  // m each side of the centre line, a hero's radius in
  const float far = plan.bounds.hi.x - s.border;
  int probes = 0;
  // Steps of half a lane give five lines: -lane, -lane/2, 0, lane/2 and lane. The extra 0.01 keeps
  // the last one from being lost to rounding.
  for (float across = -lane; across <= lane + 0.01f; across += lane / 2) {
    for (float t = -far; t <= far; t += 2) {
      for (float street : plan.streetsAlongX()) {
        // At a height of 1 m the sphere covers 0.5 to 1.5 m above the road.
        auto hits = sky::Physics::OverlapSphere({t, 1, street + across}, 0.5f, solid);
        EXPECT_TRUE(hits.empty()) << t << ", " << street << " " << (hits.empty() ? "" : hits[0]->gameObject().Path());
        ++probes;
      }
      for (float street : plan.streetsAlongZ())
        EXPECT_TRUE(sky::Physics::OverlapSphere({street + across, 1, t}, 0.5f, solid).empty()) << street << ", " << t;
    }
  }
  // Without a minimum the test would pass on a plan that has no streets to probe. Only the streets
  // along X are counted.
  EXPECT_GT(probes, 500);
  // The probes do find what stands on the pavements.
  const Vector3 firstLamp = plan.props[0].position;
  // Same radius and mask as above, so an empty result in the streets means clear space and not a
  // query that finds nothing.
  EXPECT_FALSE(sky::Physics::OverlapSphere(firstLamp + Vector3(0, 1, 0), 0.5f, solid).empty());
}

TEST_F(CityBuilderTest, NamedSpotsStandOnWalkableGroundOrRoofs) {
  const CityPlan& plan = Build().plan();
  const int ground = sky::Layers::NameToLayer("Ground"), obstacle = sky::Layers::NameToLayer("Obstical");
  for (const CitySpot& spot : plan.spots) {
    sky::SceneObject* o = Find("City/Spots/" + spot.name);
    ASSERT_NE(o, nullptr) << spot.name;
    EXPECT_EQ(o->transform().position(), spot.position);
    sky::RaycastHit hit;
    // The ray starts 1.5 m above the spot and is 3 m long, so it would also find ground up to 1.5
    // m below; the next check then narrows that to 2 cm.
    ASSERT_TRUE(sky::Physics::Raycast(spot.position + Vector3(0, 1.5f, 0), Vector3::Down(), hit, 3)) << spot.name;
    EXPECT_NEAR(hit.point.y, spot.position.y, 0.02f) << spot.name;
    const int layer = hit.collider->gameObject().layer();
    EXPECT_TRUE(layer == ground || layer == obstacle) << spot.name;
    // Roofs are part of the buildings' colliders and so lie on the obstacle layer, while streets
    // and pavements are on Ground.
    if (spot.name.starts_with("Roof")) EXPECT_EQ(layer, obstacle) << spot.name;
    else EXPECT_EQ(layer, ground) << spot.name;
  }
}

TEST_F(CityBuilderTest, KerbsRampFromTheStreetUpToThePavement) {
  const CityPlan& plan = Build().plan();
  const CitySettings& s = plan.settings;
  const CityBlock& b = plan.blocks[0];
  // Half way along the block's side, away from the corners where two kerbs meet.
  const float z = (b.z0 + b.z1) * 0.5f;
  struct Case {
    float intoBlock;  // m in from the kerb line
    float height;     // m of ground expected there
  };
  // Half a metre out on the road, half way up the ramp, and half a metre past its top. The middle
  // case expects half the kerb height, so it fails if the ramp is replaced by a step.
  const Case cases[] = {{-0.5f, 0}, {s.kerbRamp * 0.5f, s.kerbHeight * 0.5f}, {s.kerbRamp + 0.5f, s.kerbHeight}};
  const sky::LayerMask ground = sky::LayerMask::GetMask({"Ground"});  // parked cars aside
  for (const Case& c : cases) {
    sky::RaycastHit hit;
    ASSERT_TRUE(sky::Physics::Raycast({b.x0 + c.intoBlock, 2, z}, Vector3::Down(), hit, 4, ground));
    EXPECT_NEAR(hit.point.y, c.height, 0.005f) << c.intoBlock;
  }
}

TEST_F(CityBuilderTest, TheWholeDistrictIsDrawnInAFewChunks) {
  // Six blocks a side make 36, four times the 9 of the small district the other tests use.
  CityBuilder& city = Build(7, 6);
  auto* batch = city.gameObject().GetComponent<sky::StaticBatch>();
  ASSERT_NE(batch, nullptr);
  EXPECT_LE(batch->chunks().size(), 25u);
  EXPECT_GT(batch->triangleCount(), 10000);
  EXPECT_GT(batch->propCount(), 1000);
  // Ground everywhere inside the bounds: a ray down at the district's corners hits the street.
  const CityBox& bounds = city.plan().bounds;
  // The corners are taken 1 m in, so that the rays do not fall exactly on the ground's edge.
  for (float x : {bounds.lo.x + 1, bounds.hi.x - 1})
    for (float z : {bounds.lo.z + 1, bounds.hi.z - 1}) EXPECT_TRUE(sky::Physics::Raycast({x, 1, z}, Vector3::Down(), 2));
}

TEST_F(CityBuilderTest, TheStreetLevelNavigationMeshReachesEveryPavementAndNoBuilding) {
  const CityPlan& plan = Build().plan();
  // As MyGamePlay's Navigation object builds it.
  sky::NavMeshSettings settings;
  settings.agentRadius = 0.4f;
  settings.cellSize = 0.7f;
  settings.walkableLayers = sky::LayerMask::GetMask({"Ground"});
  settings.ignoredLayers = sky::LayerMask::GetMask({"SwingZone"});
  // The mesh area stops at the border and at a height of 4 m, which leaves the high roofs out of
  // it.
  const float reach = plan.bounds.hi.x - plan.settings.border;
  settings.boundsMin = {-reach, -2, -reach};
  settings.boundsMax = {reach, 4, reach};
  sky::Navigation& nav = world.scene().System<sky::Navigation>();
  ASSERT_TRUE(nav.Build(settings)) << "the city's colliders make a mesh";
  const Vector3 from = plan.FindSpot("Intersection 0-0")->position;
  for (const CitySpot& spot : plan.spots) {
    // Plazas, the park, roofs and the spawn are passed over here.
    if (!spot.name.starts_with("Pavement") && !spot.name.starts_with("Intersection")) continue;
    Vector3 on;
    ASSERT_TRUE(nav.SamplePosition(spot.position, 0.8f, on)) << spot.name;
    const std::vector<Vector3> path = nav.FindPath(from, spot.position);
    ASSERT_FALSE(path.empty()) << spot.name;
    // A path can end short of its goal, so a non-empty one proves nothing by itself; its last
    // point has to lie within 1 m of the spot.
    EXPECT_LT(Vector3::Distance(path.back(), spot.position), 1.0f) << spot.name << " is reached, not only neared";
  }
  // No way into a building: a path toward its middle stops outside its walls.
  for (const CityBuilding& b : plan.buildings) {
    // Buildings with a negative block number belong to no block of the plan and are left out.
    if (b.block < 0) continue;
    const CityBox& part = b.parts[0];
    const std::vector<Vector3> path = nav.FindPath(from, {part.centre().x, plan.settings.kerbHeight, part.centre().z});
    // Finding no path at all is also a correct answer for a goal inside a building.
    if (path.empty()) continue;
    const Vector3 end = path.back();
    // Strict comparisons, so a path that ends exactly on the wall line counts as outside. Only the
    // footprint of the first part is looked at.
    const bool inside = end.x > part.lo.x && end.x < part.hi.x && end.z > part.lo.z && end.z < part.hi.z;
    EXPECT_FALSE(inside) << "into the building at " << sky::ToString(part.centre());
  }
}

}  // namespace
}  // namespace skyswing
