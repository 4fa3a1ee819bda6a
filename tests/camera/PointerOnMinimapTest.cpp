/*
 * Puts a minimap and then a Pointer into a bare engine and checks, one frame after each change,
 * that the minimap's objective is what the pointer currently targets.
 */
#include "camera/PointerOnMinimap.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "camera/CameraComponents.h"
#include "camera/Pointer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/UiComponents.h"

namespace skyswing {
namespace {

TEST(PointerOnMinimap, TheMinimapShowsWhatTheArrowPointsAtAsItChanges) {
  sky::test::EngineFixture world;
  RegisterCameraComponents();
  sky::RegisterUiComponents();
  sky::SceneObject* map = world.Create("Minimap");
  auto* minimap = map->AddComponent<sky::Minimap>();
  map->AddComponent<PointerOnMinimap>();
  world.Frames(1);
  EXPECT_FALSE(minimap->objective) << "no arrow in the scene";

  // The arrow appears only after the minimap object has already run a frame, so it has to be
  // picked up later and not just at start-up.
  auto* pointer = world.Create("Arrow")->AddComponent<Pointer>();
  sky::SceneObject* first = world.Create("First");
  sky::SceneObject* second = world.Create("Second");
  pointer->SetTarget(first);
  world.Frames(1);
  EXPECT_EQ(minimap->objective.get(), first);
  pointer->SetTarget(second);
  world.Frames(1);
  EXPECT_EQ(minimap->objective.get(), second);
  // Clearing the target has to clear the objective as well, or the map would go on marking Second.
  pointer->SetTarget(nullptr);
  world.Frames(1);
  EXPECT_FALSE(minimap->objective);
}

}  // namespace
}  // namespace skyswing
