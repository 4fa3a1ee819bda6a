// The debug camera: F1 takes the main camera and freezes the game, keys fly it, F1 again
// hands it back.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "InputEvents.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/FreeFlyCamera.h"
#include "platform/render/RenderComponents.h"

namespace sky {
namespace {

// Drives the fly camera with simulated key events and checks the main camera's pose and the global
// time scale. SetUp tags an ordinary camera as the main one and puts the flyer on a separate
// object, so the flyer has to find the camera it moves. Flying is measured in frames while the
// game's time stands still.
class FreeFlyCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderComponents();
    SceneObject* cam = world.Create("Main Camera");
    cam->SetTag(Camera::kMainCameraTag);
    camera = cam->AddComponent<Camera>();
    cam->transform().SetPositionAndRotation({5, 2, 0}, Quaternion::Euler(0, 90, 0));  // looking along +x
    fly = world.Create("Debug")->AddComponent<FreeFlyCamera>();
    fly->speed = 10;
  }
  // The scale is static state that outlives the world, so a test ending in flight would otherwise
  // leave the next one frozen.
  void TearDown() override { Time::SetTimeScale(1); }
  void Press(SDL_Scancode key) {
    test::Key(key, true);
    test::Key(key, false);
  }

  test::EngineFixture world;
  Camera* camera = nullptr;
  FreeFlyCamera* fly = nullptr;
};

TEST_F(FreeFlyCameraTest, ToggleKeyFreezesTheGameAndFliesAlongTheView) {
  Press(SDL_SCANCODE_F1);
  EXPECT_TRUE(fly->flying());
  EXPECT_EQ(Time::timeScale(), 0);
  test::Key(SDL_SCANCODE_W, true);
  world.Frames(60);  // one second of real time
  test::Key(SDL_SCANCODE_W, false);
  const Vector3 p = camera->transform().position();
  // Speed 10 for one second takes x from 5 to 15; 30 frames of E then lift y from 2 to 7.
  EXPECT_NEAR(p.x, 15, 0.3f) << ToString(p);
  EXPECT_NEAR(p.y, 2, 0.01f);
  EXPECT_NEAR(p.z, 0, 0.01f);
  test::Key(SDL_SCANCODE_E, true);  // up
  world.Frames(30);
  test::Key(SDL_SCANCODE_E, false);
  EXPECT_NEAR(camera->transform().position().y, 7, 0.3f);
  Press(SDL_SCANCODE_F1);
  EXPECT_FALSE(fly->flying());
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(FreeFlyCameraTest, WithoutAMainCameraTheKeyDoesNothing) {
  camera->gameObject().SetActive(false);
  Press(SDL_SCANCODE_F1);
  EXPECT_FALSE(fly->flying());
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(FreeFlyCameraTest, DestroyingItWhileFlyingGivesTheTimeScaleBack) {
  Time::SetTimeScale(0.5f);
  Press(SDL_SCANCODE_F1);
  ASSERT_TRUE(fly->flying());
  world.scene().Destroy(&fly->gameObject());
  world.Frames(1);
  // 0.5 rather than 1 shows that the scale from before the flight is restored.
  EXPECT_EQ(Time::timeScale(), 0.5f);
}

}  // namespace
}  // namespace sky
