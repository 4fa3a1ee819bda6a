/*
 * Checks the minimap in two stages: first the map baked from static colliders, sampled cell by
 * cell, then the picture drawn from it, read back as pixels. LayStreets gives both the same
 * ground, pavement and building, so expected cells and colours follow from its measurements. The
 * drawing tests share MinimapWorld, whose sizes make one texel one pixel; they change the scene,
 * run a frame and compare the pixel under a world point with the colour that belongs there. A
 * frame has to run between a change and a pixel check, since the pixels show the last one drawn.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapMap.h"
#include "platform/ui/MinimapMarker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"

namespace sky {
namespace {

// The size is the full extent and the box is centred on the given position, so its top lies at y +
// size.y / 2.
SceneObject* StaticBox(test::EngineFixture& world, const Vector3& at, const Vector3& size, float yaw = 0) {
  SceneObject* o = world.Create("Box");
  o->transform().SetPosition(at);
  o->transform().SetLocalEulerAngles({0, yaw, 0});
  o->AddComponent<BoxCollider>()->size = size;
  return o;
}

// The ground (top at 0), a 0.15 m pavement strip east of the origin, a building 20 m north.
void LayStreets(test::EngineFixture& world) {
  // Spans -50 to 50 in x and z, with its top at -0.5 + 0.5 = 0; the sample at 80, 80 is therefore
  // off every collider.
  StaticBox(world, {0, -0.5f, 0}, {100, 1, 100});
  // Covers x from 6.5 to 9.5 and z from -30 to 30, with its top at 0.075 + 0.075 = 0.15.
  StaticBox(world, {8, 0.075f, 0}, {3, 0.15f, 60});
  // Covers x from -5 to 5 and z from 18 to 22, so a sample at x = 6 is already beside it.
  StaticBox(world, {0, 5, 20}, {10, 10, 4});
}

TEST(MinimapMap, BakesWhatStandsHighestFromTheStaticColliders) {
  test::EngineFixture world;
  RegisterPhysicsComponents();
  LayStreets(world);
  // Turned by 45 degrees, the 4 m square reaches 2.83 m from its centre along x and z. The point
  // 2.2 m east is inside; the point 1.8 m east and 1.8 m north is outside, as 1.8 + 1.8 = 3.6 is
  // more than 2.83, though it lies in the upright box around the diamond.
  StaticBox(world, {30, 3, 0}, {4, 6, 4}, 45);  // a diamond seen from above
  StaticBox(world, {-20, 3, 0}, {4, 6, 4})->GetComponent<BoxCollider>()->isTrigger = true;
  SceneObject* crate = StaticBox(world, {-30, 3, 0}, {4, 6, 4});
  crate->AddComponent<Rigidbody>();  // moves, so not part of the streets
  SceneObject* hidden = StaticBox(world, {0, 3, -20}, {4, 6, 4});
  hidden->SetLayer(Layers::kIgnoreRaycast);
  world.Frames(1);

  MapBakeSettings settings;
  // All bits set but one, so the bake takes in every layer except the one the hidden box was put
  // on.
  settings.layers = LayerMask(~(1u << Layers::kIgnoreRaycast));
  MinimapMap map;
  map.Bake(world.scene(), settings);

  struct Case {
    const char* where;
    float x, z;
    MapCell cell;
  };
  // The trigger, the body and the left-out layer each expect Ground, not Empty: the box is skipped
  // but the ground below it is still baked.
  const Case cases[] = {
      {"open street", 0, 0, MapCell::Ground},
      {"pavement", 8, 10, MapCell::Raised},
      {"building", 0, 20, MapCell::Block},
      {"beside the building", 6, 20, MapCell::Ground},
      {"near the diamond's east tip", 32.2f, 0, MapCell::Block},
      {"inside the diamond's box but outside it", 31.8f, 1.8f, MapCell::Ground},
      {"a trigger is not a wall", -20, 0, MapCell::Ground},
      {"a body is not a wall", -30, 0, MapCell::Ground},
      {"a layer left out", 0, -20, MapCell::Ground},
      {"beyond every collider", 80, 80, MapCell::Empty},
  };
  for (const Case& c : cases) EXPECT_EQ(map.Sample(c.x, c.z), c.cell) << c.where;
}

// A 320 x 180 offscreen window (1/6 of the reference) with the minimap filling its
// bottom-left 150 x 150 pixels, one texel a pixel, 40 m to the rim, over LayStreets.
struct MinimapWorld : test::EngineFixture {
  // The side in pixels, from which the other sizes follow: 150 x 6 = 900 canvas units for the
  // layout, and 150 texels for the resolution.
  static constexpr float kSide = 150;  // pixels
  static constexpr Color kMarker{1, 0, 1, 1};

  MinimapWorld() {
    RegisterPhysicsComponents();
    RegisterUiComponents();
    auto window = Window::Create({.width = 320, .height = 180, .vsync = false});
    EXPECT_TRUE(window) << window.error();
    if (window) engine().AddModule(std::move(*window));
    engine().AddModule(std::make_unique<Input>());
    LayStreets(*this);
    hero = Create("Hero");
    look = Create("Look");
    SceneObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* o = Create("Minimap", canvas);
    auto* layout = o->AddComponent<RectTransform>();
    // Anchors and pivot all sit in the canvas's bottom-left corner, so the map starts at pixel 0,
    // 0. PixelAt relies on this, as it adds no offset.
    layout->anchorMin = layout->anchorMax = layout->pivot = {0, 0};
    layout->sizeDelta = {kSide * 6, kSide * 6};
    group = o->AddComponent<InterfaceGroup>();
    minimap = o->AddComponent<Minimap>();
    minimap->player = hero;
    minimap->heading = look;
    minimap->resolution = static_cast<int>(kSide);
    minimap->radius = 40;
    minimap->rimWidth = 6;  // one texel
  }
  MinimapMarker* Marker(const Vector3& at) {
    SceneObject* o = Create("Marked");
    o->transform().SetPosition(at);
    auto* m = o->AddComponent<MinimapMarker>();
    m->color = kMarker;
    m->size = 60;  // 10 pixels across
    return m;
  }
  // The pixel under a world point, for the map's current centre and heading.
  Color PixelAt(const Vector3& world) const {
    // MapPoint runs from -1 to 1 across the map, which is stretched here to 0 to 150 pixels. With
    // the centre at the origin and north up, the point 20 m east gives 0.5, 0 and so pixel 112.5,
    // 75.
    const Vector2 p = minimap->MapPoint(world);
    return Window::Current()->ReadPixels().AtScreen((p.x + 1) / 2 * kSide, (p.y + 1) / 2 * kSide);
  }
  // Allows a small difference in each colour channel and ignores alpha.
  static bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f && std::abs(a.b - b.b) < 0.06f;
  }

  SceneObject* hero;
  SceneObject* look;
  InterfaceGroup* group;
  Minimap* minimap;
};

TEST(Minimap, DrawsTheStreetsAndAMarkerWhereTheyAreTurnedWithTheHeading) {
  MinimapWorld world;
  world.Marker({20, 0, 0});
  struct Case {
    const char* heading;
    float yaw;             // of the heading object
    Vector2 marker, block;  // expected map points of (20, 0, 0) and the building at (0, 0, 20)
  };
  // Distances are divided by the 40 m radius, so 20 m gives 0.5. With the heading turned 90
  // degrees, east points up: the marker in the east moves to 0, 0.5 and the building in the north
  // moves to the left, at -0.5, 0.
  const Case cases[] = {
      {"north up", 0, {0.5f, 0}, {0, 0.5f}},
      {"east up", 90, {0, 0.5f}, {-0.5f, 0}},
  };
  for (const Case& c : cases) {
    world.look->transform().SetLocalEulerAngles({0, c.yaw, 0});
    world.Frames(1);
    const Vector2 m = world.minimap->MapPoint({20, 0, 0}), b = world.minimap->MapPoint({0, 0, 20});
    EXPECT_NEAR(m.x, c.marker.x, 1e-4f) << c.heading;
    EXPECT_NEAR(m.y, c.marker.y, 1e-4f) << c.heading;
    EXPECT_NEAR(b.x, c.block.x, 1e-4f) << c.heading;
    EXPECT_NEAR(b.y, c.block.y, 1e-4f) << c.heading;
    EXPECT_TRUE(MinimapWorld::Near(world.PixelAt({20, 0, 0}), MinimapWorld::kMarker)) << c.heading;
    EXPECT_TRUE(MinimapWorld::Near(world.PixelAt({0, 0, 20}), world.minimap->blockColor)) << c.heading;
    // x = 8 lies on the pavement strip, and the next point, at -10, -10, is clear of both strip
    // and building.
    EXPECT_TRUE(MinimapWorld::Near(world.PixelAt({8, 0, -10}), world.minimap->raisedColor)) << c.heading;
    EXPECT_TRUE(MinimapWorld::Near(world.PixelAt({-10, 0, -10}), world.minimap->groundColor)) << c.heading;
  }
}

TEST(Minimap, FollowsThePlayerAndDropsARemovedMarkerAtOnce) {
  MinimapWorld world;
  MinimapMarker* marker = world.Marker({-12, 0, -12});
  world.hero->transform().SetPosition({-10, 0, -10});
  world.Frames(1);
  // The player is at -10, so the marker is 2 m west of the centre: -2 / 40 = -0.05.
  EXPECT_NEAR(world.minimap->MapPoint({-12, 0, -12}).x, -0.05f, 1e-4f);
  EXPECT_TRUE(MinimapWorld::Near(world.PixelAt({-12, 0, -12}), MinimapWorld::kMarker));

  marker->Remove();
  world.Frames(1);
  EXPECT_TRUE(MinimapWorld::Near(world.PixelAt({-12, 0, -12}), world.minimap->groundColor));
}

TEST(Minimap, WithoutAPlayerSetItCentresOnTheObjectWithThePlayerTag) {
  MinimapWorld world;
  world.minimap->player = nullptr;
  SceneObject* tagged = world.Create("Tagged");
  tagged->SetTag("Player");
  tagged->transform().SetPosition({10, 0, 10});
  world.Frames(1);
  // The centre is at z = 10, so z = 30 is 20 m ahead and gives 20 / 40 = 0.5.
  EXPECT_NEAR(world.minimap->MapPoint({10, 0, 30}).y, 0.5f, 1e-4f);
  tagged->transform().SetPosition({0, 0, 0});  // followed as it moves
  // No frame runs after the move, so MapPoint has to read the tagged object's position when it is
  // called.
  EXPECT_NEAR(world.minimap->MapPoint({0, 0, 20}).y, 0.5f, 1e-4f);
}

TEST(Minimap, AHiddenMarkerShowsOnceSwitchedOn) {
  MinimapWorld world;
  MinimapMarker* marker = world.Marker({-20, 0, -10});
  // Set before the first frame, so the marker has never been drawn when the first pixel is read.
  marker->switchedOn = false;
  world.Frames(1);
  EXPECT_FALSE(MinimapWorld::Near(world.PixelAt({-20, 0, -10}), MinimapWorld::kMarker));
  marker->SwitchOn();
  world.Frames(1);
  EXPECT_TRUE(MinimapWorld::Near(world.PixelAt({-20, 0, -10}), MinimapWorld::kMarker));
}

TEST(Minimap, AFarObjectiveIsHeldAtTheRimInItsDirection) {
  MinimapWorld world;
  SceneObject* goal = world.Create("Goal");
  // At 500 m the goal is far outside the 40 m radius, so it can be seen only if it is pulled in to
  // the rim.
  goal->transform().SetPosition({0, 0, -500});  // far south: the bottom of the map
  world.minimap->objective = goal;
  world.minimap->objectiveSize = 90;  // 15 pixels across
  world.Frames(1);
  const Image frame = Window::Current()->ReadPixels();
  int orangeBelow = 0, orangeAbove = 0;
  // Scans the 30 columns around the map's middle, x = 75, and splits the matches at half height.
  // The objective is about 15 pixels wide, so it fits in the strip; more than 10 matches leaves
  // room for blended edges.
  for (int y = 0; y < static_cast<int>(MinimapWorld::kSide); ++y)
    for (int x = 60; x < 90; ++x)
      if (MinimapWorld::Near(frame.AtScreen(static_cast<float>(x), static_cast<float>(y)), world.minimap->objectiveColor))
        (y < MinimapWorld::kSide / 2 ? orangeBelow : orangeAbove)++;
  EXPECT_GT(orangeBelow, 10);
  EXPECT_EQ(orangeAbove, 0);
}

TEST(Minimap, ItsInterfaceGroupFadesItAndAtOpacityZeroHidesItWhileItStaysActive) {
  MinimapWorld world;
  world.Frames(1);
  // Pixel 300, 170 is right of and above the 150-pixel map, so it gives the background that a
  // faded map lets through.
  const Color outside = Window::Current()->ReadPixels().AtScreen(300, 170);
  const Color block = world.minimap->blockColor;
  ASSERT_TRUE(MinimapWorld::Near(world.PixelAt({0, 0, 20}), block));
  world.group->alpha = 0.5f;
  world.Frames(1);
  const Color half = world.PixelAt({0, 0, 20});
  // At half opacity the pixel should be the mean of the map's colour and the background.
  EXPECT_NEAR(half.r, (block.r + outside.r) / 2, 0.08f);
  EXPECT_NEAR(half.b, (block.b + outside.b) / 2, 0.08f);
  world.group->alpha = 0;
  world.Frames(1);
  EXPECT_TRUE(MinimapWorld::Near(world.PixelAt({0, 0, 20}), outside));
  // Opacity hides only the picture; the object must stay active in the scene.
  EXPECT_TRUE(world.minimap->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace sky
