#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "missions/LevelManager.h"

namespace skyswing {
namespace {

// Each scene's level manager registers when it is created, replacing the previous one; a
// destroyed one is no longer reachable.
TEST(LevelManager, InstanceIsTheLatestCreated) {
  sky::test::EngineFixture world;
  auto* first = world.Create("Level A")->AddComponent<LevelManager>();
  EXPECT_EQ(LevelManager::Instance.get(), first);
  EXPECT_FALSE(first->swingZone);
  sky::SceneObject* b = world.Create("Level B");
  auto* second = b->AddComponent<LevelManager>();
  EXPECT_EQ(LevelManager::Instance.get(), second);
  world.scene().Destroy(b);
  world.Frames(1);
  EXPECT_EQ(LevelManager::Instance.get(), nullptr);
}

}  // namespace
}  // namespace skyswing
