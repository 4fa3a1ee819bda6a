// The bystanders as the content builds them: the look templates, the controller, the
// crowd that places them.
#include <gtest/gtest.h>

#include <set>

#include "BystanderWorld.h"
#include "combat/BystanderCrowd.h"
#include "combat/BystanderModel.h"
#include "platform/animation/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::BystanderWorld;

// The order matters: tests below pick looks by index, with kLooks[1] as the single walker and the
// first three as the crowd's choice.
const char* const kLooks[] = {"bystanders/LookOffice.json", "bystanders/LookCasual.json", "bystanders/LookDress.json",
                              "bystanders/LookElder.json", "bystanders/LookStocky.json"};

class BystanderLooks : public ::testing::TestWithParam<const char*> {};

// Each look runs as a separate test in a fresh world, starting at the origin with no rotation, so
// the distance walked can be read straight from z.
TEST_P(BystanderLooks, WalksForwardByItsAnimationAtAStrollingPace) {
  BystanderWorld world;
  sky::SceneObject* b = world.scene().Instantiate(sky::TemplateRef(GetParam()), {0, 0, 0}, sky::Quaternion::Identity());
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->GetComponent<PopulationScript>(), nullptr);
  ASSERT_NE(b->GetComponent<sky::Animator>()->GetBoneTransform(sky::HumanBone::Head), nullptr) << "dressed on a rig";
  world.RunFor(2);
  const Vector3 p = b->transform().position();
  // Two seconds at 1.1 m/s give 2.2 m at a pace of 1. The bounds of 1.6 m and 2.8 m therefore
  // leave room for a pace factor from about 0.73 to 1.27.
  EXPECT_GT(p.z, 2 * 0.8f) << "about 1.1 m/s times its pace";
  EXPECT_LT(p.z, 2 * 1.4f);
  EXPECT_NEAR(p.x, 0, 0.01f);
  EXPECT_NEAR(p.y, 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Templates, BystanderLooks, ::testing::ValuesIn(kLooks));

TEST(BystanderContent, TheScriptNeverMovesABystanderItsAnimationDoesNot) {
  BystanderWorld world;
  sky::SceneObject* b = world.scene().Instantiate(sky::TemplateRef(kLooks[1]), {2, 0, 5}, sky::Quaternion::Identity());
  // With root motion off the clip still plays but no longer moves the object, so any displacement
  // after two seconds would have to come from elsewhere, such as the script.
  b->GetComponent<sky::Animator>()->applyRootMotion = false;
  world.RunFor(2);
  EXPECT_NEAR(Vector3::Distance(b->transform().position(), {2, 0, 5}), 0, 1e-4f);
}

TEST(BystanderContent, TheLooksDifferInHeightAndClothes) {
  BystanderWorld world;
  std::set<float> heights;
  std::set<std::string> outfits;
  for (const char* look : kLooks) {
    sky::SceneObject* b = world.scene().Instantiate(sky::TemplateRef(look));
    const auto* model = b->GetComponent<BystanderModel>();
    heights.insert(model->height);
    // The outfit's enum value indexes the name table, so the names must stay in the order of the
    // enum's values.
    outfits.insert(sky::EnumNames<BystanderOutfit>::names[static_cast<int>(model->outfit)]);
    EXPECT_GT(b->GetComponentsInChildren<sky::MeshRenderer>().size(), 10u) << look;
  }
  // Sets drop duplicates, so five looks pass with one shared height, while the outfits must come
  // to exactly three different ones.
  EXPECT_GE(heights.size(), 4u);
  EXPECT_EQ(outfits.size(), 3u);
}

// A crowd object at (10, 0, 0) with one lane along its local +z.
struct CrowdWorld : BystanderWorld {
  // Callers read the children straight after this returns, without running a frame, so the crowd
  // has to be placed during SetActive(true). A component added to an active object would be
  // created before its looks and lanes were set.
  BystanderCrowd* Crowd(float spacing, int seed, float laneLength = 30) {
    sky::SceneObject* o = Create("Crowd");
    o->transform().SetPosition({10, 0, 0});
    o->SetActive(false);  // fields first, then creation
    auto* crowd = o->AddComponent<BystanderCrowd>();
    crowd->looks = {sky::TemplateRef(kLooks[0]), sky::TemplateRef(kLooks[1]), sky::TemplateRef(kLooks[2])};
    crowd->lanes = {CrowdLane{{0, 0, 0}, {0, 0, laneLength}}};
    crowd->spacing = spacing;
    crowd->seed = seed;
    o->SetActive(true);
    return crowd;
  }
  // The pointers are not owning and stay usable only while the world and its people live. They
  // keep the order of the children, which the spacing test relies on.
  static std::vector<sky::SceneObject*> People(const BystanderCrowd& crowd) {
    std::vector<sky::SceneObject*> out;
    for (const auto& child : crowd.gameObject().children()) out.push_back(child.get());
    return out;
  }
};

TEST(BystanderCrowd, PlacesBystandersAlongTheLaneFacingAlongItAtTheirSpacing) {
  CrowdWorld world;
  BystanderCrowd* crowd = world.Crowd(6, 7);
  const auto people = CrowdWorld::People(*crowd);
  // A 30 m lane at 6 m spacing holds 30 / 6 = 5 people.
  ASSERT_EQ(people.size(), 5u);
  // A start far below the lane lets the first person pass the gap check without a special case.
  float lastZ = -1e9f;
  for (sky::SceneObject* person : people) {
    const Vector3 p = person->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_GE(p.z, 0);
    EXPECT_LE(p.z, 30);
    // The gap may fall well short of the nominal 6 m, but not below 1.5 m. As the difference is
    // signed, this also requires the children to be listed in order along the lane.
    EXPECT_GE(p.z - lastZ, 1.5f) << "neighbours apart";
    lastZ = p.z;
    EXPECT_NEAR(BystanderWorld::Yaw(*person), 0, 1e-3f);
    EXPECT_NE(person->GetComponent<PopulationScript>(), nullptr);
  }
}

TEST(BystanderCrowd, TheSameSeedGivesTheSameCrowdAndAnotherSeedAnother) {
  // Every call builds and destroys its own world, so only the seed can make two layouts differ.
  // The values are copied out before the world goes.
  auto layout = [](int seed) {
    CrowdWorld world;
    std::vector<std::pair<float, float>> out;  // z, height
    for (sky::SceneObject* p : CrowdWorld::People(*world.Crowd(3, seed)))
      out.emplace_back(p->transform().position().z, p->GetComponent<BystanderModel>()->height);
    return out;
  };
  // Floats are compared exactly: the same seed must repeat every position and height to the last
  // bit, not just roughly.
  EXPECT_EQ(layout(3), layout(3));
  EXPECT_NE(layout(3), layout(4));
}

TEST(BystanderCrowd, BadSettingsPlaceSafelyOrNobody) {
  struct Case {
    const char* name;
    float spacing;
    float laneLength;
    size_t expected;
  };
  // At 1.5 m a 15 m lane takes 15 / 1.5 = 10 people, where the requested 0.1 m would ask for about
  // 150. In the second row 4 m is less than one 6 m spacing, so nobody fits.
  const Case cases[] = {
      {"spacing below the minimum is raised to 1.5 m", 0.1f, 15, 10},
      {"a lane shorter than the spacing stays empty", 6, 4, 0},
  };
  for (const Case& c : cases) {
    CrowdWorld world;
    EXPECT_EQ(CrowdWorld::People(*world.Crowd(c.spacing, 1, c.laneLength)).size(), c.expected) << c.name;
  }
  CrowdWorld world;
  sky::SceneObject* o = world.Create("Empty");
  o->SetActive(false);
  // The lane is a usable 30 m long, so the empty list of looks is what keeps the crowd from
  // placing anyone.
  o->AddComponent<BystanderCrowd>()->lanes = {CrowdLane{{0, 0, 0}, {0, 0, 30}}};
  o->SetActive(true);
  EXPECT_TRUE(o->children().empty()) << "no looks, nobody";
}

}  // namespace
}  // namespace skyswing
