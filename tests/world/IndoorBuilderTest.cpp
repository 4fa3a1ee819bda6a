// The indoor level's building: one plan per seed, corridors wide enough for the camera,
// spots on walkable floors, colliders matching what is drawn, ramps up to the galleries.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Layers.h"
#include "world/IndoorBuilder.h"
#include "world/WorldComponents.h"

namespace skyswing {
namespace {

using sky::Vector3;

class IndoorBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::RegisterPhysicsComponents();
    sky::RegisterRenderComponents();
    RegisterWorldComponents();
    sky::SceneObject* o = world.Create("Prison");
    // The seed is set while the object is inactive, so it is in place when activation starts the
    // builder. The frames after that let the colliders reach the physics world before a test sends
    // rays at them.
    o->SetActive(false);
    builder = o->AddComponent<IndoorBuilder>();
    builder->seed = 3;
    o->SetActive(true);
    world.Frames(2);
  }
  sky::test::EngineFixture world;
  // Owned by the scene; set in SetUp and valid until the fixture is destroyed.
  IndoorBuilder* builder = nullptr;
};

TEST(IndoorPlanTest, TheSameSeedGivesTheSameBuildingAndAnotherSeedADifferentOne) {
  // Flattens the solids into one list, so that a single comparison covers their number, order and
  // extents. The low y is left out, so plans that differ only there would compare equal.
  auto boxes = [](uint32_t seed) {
    IndoorSettings s;
    s.seed = seed;
    std::vector<float> out;
    for (const IndoorSolid& solid : GenerateIndoor(s).solids)
      out.insert(out.end(), {solid.box.lo.x, solid.box.lo.z, solid.box.hi.x, solid.box.hi.y, solid.box.hi.z});
    return out;
  };
  EXPECT_EQ(boxes(3), boxes(3));
  EXPECT_NE(boxes(3), boxes(4));
}

TEST_F(IndoorBuilderTest, SpotsStandOnWalkableFloorsAndTheSpawnIsInside) {
  const IndoorPlan& plan = builder->plan();
  // These names must exist whatever else the plan holds; the loop below then checks the spots it
  // really has, these included.
  for (const char* name : {"Entrance", "Spawn", "Yard", "Cage 1", "Cage 6 Door", "Room 1", "Gallery N", "Gallery S",
                           "Corridor N", "Corridor S", "Corridor W", "Corridor E"})
    ASSERT_NE(plan.FindSpot(name), nullptr) << name;
  const int ground = sky::Layers::NameToLayer("Ground");
  for (const CitySpot& spot : plan.spots) {
    sky::RaycastHit hit;
    // Cast from 1.5 m above to 1.5 m below the spot, so a floor that is slightly off is still hit
    // and the next line reports by how much.
    ASSERT_TRUE(sky::Physics::Raycast(spot.position + Vector3(0, 1.5f, 0), Vector3::Down(), hit, 3)) << spot.name;
    EXPECT_NEAR(hit.point.y, spot.position.y, 0.02f) << spot.name;
    EXPECT_EQ(hit.collider->gameObject().layer(), ground) << spot.name;
    // Nothing solid where a character stands.
    EXPECT_TRUE(sky::Physics::OverlapSphere(spot.position + Vector3(0, 1, 0), 0.4f,
                                            sky::LayerMask(~sky::LayerMask::GetMask({"Ground"}).value))
                    .empty())
        << spot.name;
  }
  const IndoorSettings& s = plan.settings;
  const Vector3 spawn = plan.FindSpot("Spawn")->position;
  // The building is centred on the origin, so comparing absolute values with the half sizes covers
  // all four sides.
  EXPECT_LT(std::fabs(spawn.x), s.halfLength);
  EXPECT_LT(std::fabs(spawn.z), s.halfWidth);
}

TEST_F(IndoorBuilderTest, TheCorridorInFrontOfTheRoomsIsClearForTheCamera) {
  const IndoorSettings& s = builder->plan().settings;
  const sky::LayerMask solid(~sky::LayerMask::GetMask({"Ground"}).value);
  // The line of the room fronts, measured from the building's middle. The corridor lies on the
  // inner side of it, so its centre line is half a corridor width closer to the origin.
  const float front = s.halfWidth - s.roomDepth;
  // Along the north corridor, at camera heights, a metre and a half either side of its middle.
  for (float x = -s.halfLength + 5; x <= s.halfLength - 5; x += 1)
    for (float across : {-1.5f, 0.0f, 1.5f})
      for (float y : {1.0f, 2.5f})
        EXPECT_TRUE(sky::Physics::OverlapSphere({x, y, front - s.corridorWidth * 0.5f + across}, 0.8f, solid).empty())
            << x << ", " << across << ", " << y;
}

TEST_F(IndoorBuilderTest, EverySolidHasAColliderMatchingItsBox) {
  const IndoorPlan& plan = builder->plan();
  const int obstacle = sky::Layers::NameToLayer("Obstical"), ground = sky::Layers::NameToLayer("Ground");
  for (size_t i = 0; i < plan.solids.size(); ++i) {
    const IndoorSolid& solid = plan.solids[i];
    // Solids are named from 1, so plan.solids[0] is "Solid 1". Inserting a solid in the plan
    // renames those after it.
    sky::SceneObject* o = world.scene().Find(fmt::format("Prison/Colliders/Solid {}", i + 1));
    ASSERT_NE(o, nullptr) << i;
    auto* box = o->GetComponent<sky::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Exact equality, with no tolerance: the collider's centre and size must be the very values
    // the box computes, and further down the mesh must keep the box's corners unchanged.
    EXPECT_EQ(o->transform().position(), solid.box.centre());
    EXPECT_EQ(box->size, solid.box.size());
    // Walkable solids go on the Ground layer, which the ramp and spot tests look for; everything
    // else is an obstacle.
    EXPECT_EQ(o->layer(), solid.walkable ? ground : obstacle);
    if (!IndoorBuilder::DrawnAsBox(solid)) continue;  // cage walls are drawn as bars
    Vector3 lo, hi;
    IndoorBuilder::SolidMesh(solid).BoundsOf(lo, hi);
    EXPECT_EQ(lo, solid.box.lo);
    EXPECT_EQ(hi, solid.box.hi);
  }
}

TEST_F(IndoorBuilderTest, RampsRiseFromTheFloorToTheGallery) {
  const IndoorPlan& plan = builder->plan();
  // With no ramps the loop would check nothing and the test would pass.
  ASSERT_FALSE(plan.ramps.empty());
  const sky::LayerMask ground = sky::LayerMask::GetMask({"Ground"});
  for (const IndoorRamp& r : plan.ramps) {
    // Samples near both ends and in the middle. On a straight ramp the point at 0.5 is half way
    // along and half way up, so a flat or stepped floor there misses the 5 cm limit.
    for (float t : {0.1f, 0.5f, 0.9f}) {
      const Vector3 p = Vector3::Lerp(r.from, r.to, t);
      sky::RaycastHit hit;
      // From 2 m above the expected point to 2 m below it, on Ground only, so walls beside the
      // ramp cannot be hit.
      ASSERT_TRUE(sky::Physics::Raycast(p + Vector3(0, 2, 0), Vector3::Down(), hit, 4, ground));
      EXPECT_NEAR(hit.point.y, p.y, 0.05f) << t;
    }
    // Its top meets the gallery floor.
    sky::RaycastHit top;
    // Half a metre past the ramp's end towards +z, so the ray comes down on the gallery and not on
    // the ramp. It relies on the gallery lying on that side of every ramp.
    ASSERT_TRUE(sky::Physics::Raycast(r.to + Vector3(0, 1, 0.5f), Vector3::Down(), top, 2, ground));
    EXPECT_NEAR(top.point.y, r.to.y, 0.05f);
  }
}

}  // namespace
}  // namespace skyswing
