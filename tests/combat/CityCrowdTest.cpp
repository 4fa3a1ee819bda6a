// The city's crowd: bystanders placed only on the pavements of a generated district, the
// same crowd for the same seed, and a crowd that keeps walking its pavements, alive.
#include <gtest/gtest.h>

#include <cmath>

#include "BystanderWorld.h"
#include "combat/CityCrowd.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "world/CityBuilder.h"

namespace skyswing {
namespace {

using sky::Vector3;

// Shared by Build and by the case that lacks a city, so that in that case the city is the one
// thing left out.
const std::vector<sky::TemplateRef> kLooks = {sky::TemplateRef("bystanders/LookOffice.json"),
                                              sky::TemplateRef("bystanders/LookCasual.json"),
                                              sky::TemplateRef("bystanders/LookElder.json")};

// Build has to come before PavementAt, which reads plan without a null check. People only needs an
// object named "Crowd" in the scene, so a test may also make that object itself.
struct CityWorld : test::BystanderWorld {
  // A 3 x 3 district (the layout rules of the full city) with its crowd.
  CityCrowd& Build(int seed = 7, float spacing = 20) {
    sky::SceneObject* city = Create("City");
    // Switched off while its fields are filled in, so that the builder first becomes active with
    // its seed and block counts in place. The crowd below is set up in the same way.
    city->SetActive(false);
    auto* builder = city->AddComponent<CityBuilder>();
    builder->seed = 3;
    builder->blocksX = builder->blocksZ = 3;
    city->SetActive(true);
    // Taken after the activation, when the plan can be read. It points into the builder and is not
    // a copy, so it holds only as long as this world does.
    plan = &builder->plan();
    // The crowd comes after the city because it is handed a handle to it and places its people
    // from the built plan when it is activated.
    sky::SceneObject* crowd = Create("Crowd");
    crowd->SetActive(false);
    auto* c = crowd->AddComponent<CityCrowd>();
    c->city = sky::Handle<sky::SceneObject>(city);
    c->looks = kLooks;
    c->seed = seed;
    c->spacing = spacing;
    crowd->SetActive(true);
    return *c;
  }
  std::vector<PopulationScript*> People() { return scene().Find("Crowd")->GetComponentsInChildren<PopulationScript>(); }
  // The block whose pavement (kerb to facade) holds the point, or null; open blocks count whole.
  const CityBlock* PavementAt(const Vector3& p) const {
    // With a pavement 4 m wide and a block from 0 to 60 on both axes, the point (3, 30) is 3 m
    // from the nearest kerb and counts, while (30, 30) is 30 m from it, inside the buildings, and
    // gives null.
    const float w = plan->settings.pavementWidth;
    for (const CityBlock& b : plan->blocks) {
      // A point exactly on a kerb belongs to the block, since the comparisons are strict.
      if (p.x < b.x0 || p.x > b.x1 || p.z < b.z0 || p.z > b.z1) continue;
      if (b.kind != BlockKind::Buildings) return &b;
      const float fromKerb = std::min({p.x - b.x0, b.x1 - p.x, p.z - b.z0, b.z1 - p.z});
      return fromKerb <= w ? &b : nullptr;
    }
    // Outside every block means on a road, which callers treat the same as standing inside a
    // building.
    return nullptr;
  }
  const CityPlan* plan = nullptr;
};

TEST(CityCrowd, PlacesBystandersOnlyOnWalkablePavementsRoundEveryBlock) {
  CityWorld world;
  world.Build();
  world.Settle();
  const auto people = world.People();
  // Eight a block is two for each of its four sides. The total alone could hide an empty block
  // behind a crowded one, which is why the heads are also counted block by block.
  ASSERT_GE(people.size(), world.plan->blocks.size() * 8) << "a living street: a few on every side of every block";
  const int ground = sky::Layers::NameToLayer("Ground");
  std::vector<int> perBlock(world.plan->blocks.size());
  for (PopulationScript* p : people) {
    const Vector3 at = p->transform().position();
    const CityBlock* block = world.PavementAt(at);
    ASSERT_NE(block, nullptr) << "on a pavement: " << sky::ToString(at);
    // PavementAt returns an address inside plan->blocks, so subtracting the start of the vector
    // gives the block's index.
    ++perBlock[block - world.plan->blocks.data()];
    sky::RaycastHit hit;
    // The ray starts half a metre above the feet and is 1 m long, so it finds ground up to 0.5 m
    // below them and does not begin on the surface it has to hit.
    ASSERT_TRUE(sky::Physics::Raycast(at + Vector3(0, 0.5f, 0), Vector3::Down(), hit, 1.0f,
                                      sky::LayerMask::GetMask({"Ground"})))
        << sky::ToString(at);
    EXPECT_EQ(hit.collider->gameObject().layer(), ground);
    EXPECT_NEAR(hit.point.y, at.y, 0.02f) << "stands on it, not in it or above it";
    // Nothing solid where it stands, at the height of its body.
    EXPECT_TRUE(sky::Physics::OverlapSphere(at + Vector3(0, 1.2f, 0), 0.2f, sky::LayerMask::GetMask({"Obstical"})).empty())
        << "clear of buildings and furniture at " << sky::ToString(at);
  }
  for (size_t i = 0; i < perBlock.size(); ++i) EXPECT_GE(perBlock[i], 8) << "block " << i;
}

TEST(CityCrowd, TheSameSeedGivesTheSameCrowdAndAnotherADifferentOne) {
  // Each call builds and drops a whole world, so positions and names are copied out before the
  // people are gone. No frame runs: the crowd is compared as placed, before anyone walks.
  auto crowdOf = [](int seed) {
    CityWorld world;
    world.Build(seed);
    std::vector<std::pair<Vector3, std::string>> out;
    for (PopulationScript* p : world.People()) out.emplace_back(p->transform().position(), p->gameObject().name());
    return out;
  };
  const auto a = crowdOf(7);
  // The comparison is exact and in order, so the same people must come in the same sequence with
  // equal coordinates, not merely close ones.
  EXPECT_EQ(a, crowdOf(7));
  EXPECT_NE(a, crowdOf(8));
}

TEST(CityCrowd, WithoutABuiltCityOrLooksNobodyIsPlacedAndItSaysWhy) {
  struct Case {
    bool city;
    bool looks;
    const char* message;
  };
  for (const Case& c : {Case{false, true, "has no built CityBuilder"}, Case{true, false, "has no looks"}}) {
    CityWorld world;
    // The capture must exist before the crowd is activated further down, because the warning is
    // logged during that activation.
    sky::LogCapture log;
    sky::SceneObject* crowd = world.Create("Crowd");
    crowd->SetActive(false);
    auto* cc = crowd->AddComponent<CityCrowd>();
    if (c.city) {
      sky::SceneObject* city = world.Create("City");
      city->SetActive(false);
      auto* builder = city->AddComponent<CityBuilder>();
      builder->blocksX = builder->blocksZ = 2;
      city->SetActive(true);
      cc->city = sky::Handle<sky::SceneObject>(city);
    }
    if (c.looks) cc->looks = kLooks;
    crowd->SetActive(true);
    EXPECT_TRUE(world.People().empty());
    EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, c.message)) << c.message;
  }
}

TEST(CityCrowd, TheCrowdKeepsWalkingItsPavementsAlive) {
  CityWorld world;
  world.Build(7, 24);
  const auto people = world.People();
  // Handles instead of the raw pointers, because a person destroyed during the run would leave a
  // pointer dangling, while its handle turns false.
  std::vector<sky::Handle<PopulationScript>> handles(people.begin(), people.end());
  std::vector<Vector3> start;
  for (auto* p : people) start.push_back(p->transform().position());
  world.RunFor(45, sky::Time::kFixedStep);
  int walked = 0;
  for (size_t i = 0; i < handles.size(); ++i) {
    ASSERT_TRUE(handles[i]) << "nobody dies walking the pavements";
    EXPECT_FALSE(handles[i]->isdead);
    const Vector3 p = handles[i]->transform().position();
    EXPECT_NE(world.PavementAt(p), nullptr) << "left the pavement for the road: " << sky::ToString(p);
    // The comparison adds 1 or 0. It measures the straight line from the start, so someone who
    // walked round a block and came back does not count, and the check below leaves room for that.
    walked += Vector3::Distance(p, start[i]) > 10;
  }
  // Whole-number arithmetic from left to right: 50 people give 150 / 4 = 37, so at least 38 must
  // have moved more than 10 m.
  EXPECT_GT(walked, static_cast<int>(handles.size()) * 3 / 4) << "they walk, not mill about";
}

}  // namespace
}  // namespace skyswing
