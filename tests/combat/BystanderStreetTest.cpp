// Bystanders among the rest of the game: the hero running into one, and the Playground's
// street keeping its crowd.
#include <gtest/gtest.h>

#include "../character/HeroWorld.h"
#include "BystanderWorld.h"
#include "platform/animation/Animator.h"

namespace skyswing {
namespace {

using sky::Vector3;

TEST(BystanderStreet, TheHeroRunningIntoABystanderKnocksItDownAndItIsGoneSoonAfter) {
  test::HeroWorld world;
  world.Stage();
  // Strolling away from the hero, 3 m ahead: its probe never sees the hero come.
  sky::SceneObject* b = world.scene().Instantiate(sky::TemplateRef("bystanders/LookCasual.json"), {0, 0, 3},
                                                  sky::Quaternion::Identity());
  sky::Handle<sky::SceneObject> person(b);
  auto* script = b->GetComponent<PopulationScript>();
  test::HeroWorld::Axis("Vertical", 1);
  int steps = 0;
  while (!script->isdead && steps < 150) world.Steps(1), ++steps;
  test::HeroWorld::Axis("Vertical", 0);
  ASSERT_TRUE(script->isdead) << "the hero never reached it";
  world.Steps(1);
  EXPECT_TRUE(b->GetComponent<sky::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("death"));
  EXPECT_GT(world.position().z, 1.5f) << "the hero ran up to it";

  world.RunFor(2.8f);
  EXPECT_TRUE(person);
  world.RunFor(0.3f);
  EXPECT_FALSE(person);
}

TEST(BystanderStreet, ThePlaygroundStreetKeepsItsCrowdWalking) {
  test::BystanderWorld world;
  sky::SceneObject* ground = world.Create("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<sky::BoxCollider>()->size = {80, 1, 80};
  sky::SceneObject* street = world.scene().Instantiate(sky::TemplateRef("bystanders/PlaygroundStreet.json"),
                                                       {-30, 0, 0}, sky::Quaternion::Identity());
  ASSERT_NE(street, nullptr);
  auto people = street->GetComponentsInChildren<PopulationScript>();
  ASSERT_GE(people.size(), 16u) << "a living street";
  // One sent across the road straight at the passage to the yard, as the right-turn rule
  // may send anyone: the barrier there turns it back into the street.
  sky::SceneObject* stray = world.scene().Instantiate(sky::TemplateRef("bystanders/LookCasual.json"), {-28, 0, 0.5f},
                                                      sky::Quaternion::Euler(0, 90, 0));
  people.push_back(stray->GetComponent<PopulationScript>());
  std::vector<sky::Handle<PopulationScript>> handles(people.begin(), people.end());
  std::vector<Vector3> start;
  for (auto* p : people) start.push_back(p->transform().position());

  world.RunFor(40, sky::Time::kFixedStep);
  int walked = 0;
  for (size_t i = 0; i < handles.size(); ++i) {
    ASSERT_TRUE(handles[i]) << "nobody dies walking the street";
    EXPECT_FALSE(handles[i]->isdead);
    const Vector3 p = handles[i]->transform().position();
    EXPECT_GT(p.x, -36.5f) << "stays inside the street";
    EXPECT_LT(p.x, -23.5f) << "stays inside the street";
    EXPECT_LT(std::abs(p.z), 28.0f) << "stays inside the street";
    walked += Vector3::Distance(p, start[i]) > 5;
  }
  EXPECT_GT(walked, static_cast<int>(handles.size()) / 2);
}

}  // namespace
}  // namespace skyswing
