/*
 * Checks when a minimap marker counts as shown, without drawing a map. Each test builds a
 * MarkerWorld, which registers the UI components, adds one marker and runs a frame before it looks
 * at shown(). The marker is then switched on, removed or left on an inactive object.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/scene/Scene.h"
#include "platform/ui/MinimapMarker.h"
#include "platform/ui/UiComponents.h"

namespace sky {
namespace {

struct MarkerWorld : test::EngineFixture {
  MarkerWorld() { RegisterUiComponents(); }
  MinimapMarker* AddMarker(bool switchedOn) {
    auto* marker = Create("Character")->AddComponent<MinimapMarker>();
    marker->switchedOn = switchedOn;
    return marker;
  }
};

TEST(MinimapMarker, SwitchOnShowsAMarkerThatStartedHidden) {
  MarkerWorld world;
  MinimapMarker* marker = world.AddMarker(false);
  world.Frames(1);
  EXPECT_FALSE(marker->shown());
  marker->SwitchOn();
  EXPECT_TRUE(marker->shown());
}

TEST(MinimapMarker, RemoveHidesItAtOnceAndTheComponentGoesAtTheEndOfTheFrame) {
  MarkerWorld world;
  MinimapMarker* marker = world.AddMarker(true);
  // Kept because the marker is gone after the next frame, while its object stays and can still be
  // asked for the component.
  SceneObject& owner = marker->gameObject();
  world.Frames(1);
  ASSERT_TRUE(marker->shown());

  // The handle turns false when the component is destroyed; the raw pointer would not show that
  // and must not be used after the next Frames call.
  Handle<MinimapMarker> handle(marker);
  marker->Remove();
  EXPECT_FALSE(marker->shown()) << "gone from the map in the same frame";
  marker->SwitchOn();
  EXPECT_FALSE(marker->shown()) << "a removed marker does not come back";
  marker->Remove();  // a second removal is harmless

  world.Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(owner.GetComponent<MinimapMarker>(), nullptr);
}

TEST(MinimapMarker, OperationsCanBeCalledByName) {
  MarkerWorld world;
  MinimapMarker* marker = world.AddMarker(false);
  world.Frames(1);
  EXPECT_TRUE(marker->CallOperation("SwitchOn"));
  EXPECT_TRUE(marker->shown());
  EXPECT_TRUE(marker->CallOperation("Remove"));
  EXPECT_FALSE(marker->shown());
}

TEST(MinimapMarker, AMarkerOnAnInactiveObjectIsNotShown) {
  MarkerWorld world;
  MinimapMarker* marker = world.AddMarker(true);
  world.Frames(1);
  // No frame runs after this, so shown() has to follow the object's active state directly.
  marker->gameObject().SetActive(false);
  EXPECT_FALSE(marker->shown());
}

}  // namespace
}  // namespace sky
