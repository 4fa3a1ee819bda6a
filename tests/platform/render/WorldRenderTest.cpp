// The world's look on real renders: the sun's shadow, the sky gradient, facade windows
// and the low quality level.
#include "RenderFixture.h"
#include "platform/render/Light.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StaticBatch.h"

namespace sky {
namespace {

using test::RenderFixture;

class WorldRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    RenderQuality::Set(QualityLevel::High);
  }
  void TearDown() override { RenderQuality::Set(QualityLevel::High); }

  // A sun shining down at 45 degrees toward +x, a lit ground and a 2 m box on it, seen from above.
  void ShadowScene() {
    world.Create("Sun")->AddComponent<Light>()->transform().SetRotation(Quaternion::Euler(45, 90, 0));
    camera->transform().SetPositionAndRotation({0, 12, -6}, Quaternion::Euler(60, 0, 0));
    MeshRenderer* ground = AddBox({0, -0.5f, 4});
    ground->material = Material{};
    ground->transform().SetLocalScale({30, 1, 30});
    MeshRenderer* box = AddBox({0, 1, 4});
    box->material = Material{};
    box->transform().SetLocalScale({2, 2, 2});
  }
  // Ground brightness 2.5 m from the box's centre toward the sun and away from it.
  std::pair<float, float> SunSideAndFarSide(const Image& image) {
    const Vector3 sunSide = camera->WorldToScreenPoint({-2.5f, 0, 4}), farSide = camera->WorldToScreenPoint({2.5f, 0, 4});
    return {image.AtScreen(sunSide.x, sunSide.y).g, image.AtScreen(farSide.x, farSide.y).g};
  }
};

TEST_F(WorldRenderTest, ABoxShadowDarkensTheGroundOnTheFarSideOfTheLight) {
  ShadowScene();
  const auto [lit, shaded] = SunSideAndFarSide(Render());
  EXPECT_LT(shaded, lit * 0.75f) << shaded << " vs " << lit;
  EXPECT_GT(window->lastFrameStats().shadowDrawCalls, 0);
}

TEST_F(WorldRenderTest, LowQualityDrawsNoShadowAndRendersSmallerThenFillsTheWindow) {
  RenderQuality::Set(QualityLevel::Low);
  ShadowScene();
  const Image image = Render();
  const auto [lit, unshaded] = SunSideAndFarSide(image);
  EXPECT_NEAR(unshaded, lit, 0.03f);
  EXPECT_EQ(window->lastFrameStats().shadowDrawCalls, 0);
  const RenderTarget& target = window->device().lowResolutionTarget();
  EXPECT_EQ(target.width(), static_cast<int>(kWidth * RenderQuality::kLowResolutionScale));
  // The smaller frame is stretched over the whole window: its corners show the sky.
  EXPECT_TRUE(Near(image.At(kWidth - 1, 0), kSky)) << image.At(kWidth - 1, 0);
}

TEST_F(WorldRenderTest, SkyGoesFromTheFogColourAtTheHorizonToTheSkyColourOverhead) {
  auto* rs = world.Create("Settings")->AddComponent<RenderSettings>();
  rs->skyGradient = true;
  rs->fogColor = Color(0.8f, 0.9f, 0.95f);
  rs->skyColor = Color(0.1f, 0.3f, 0.9f);
  camera->transform().SetRotation(Quaternion::Euler(-25, 0, 0));  // the horizon low in the frame
  const Image image = Render();
  const Vector3 horizon = camera->WorldToScreenPoint({0, 0, 100});
  const Color atHorizon = image.AtScreen(kWidth / 2.0f, horizon.y + 1), top = image.At(kWidth / 2, 0);
  EXPECT_TRUE(Near(atHorizon, rs->fogColor, 0.06f)) << atHorizon;
  EXPECT_LT(top.r, atHorizon.r - 0.2f) << top;
  EXPECT_GT(top.b, top.r + 0.3f) << top;
}

class FacadeTest : public WorldRenderTest, public ::testing::WithParamInterface<float> {};

// A facade filling the view: wall, glass and (when some are lit) warm windows.
TEST_P(FacadeTest, WindowsShowOnTheWallAndTheirShareIsLit) {
  auto* rs = world.Create("Flat")->AddComponent<RenderSettings>();
  rs->fog = false;
  SurfaceLook look;
  look.pattern = SurfacePattern::Facade;
  look.color = Color(0.8f, 0.8f, 0.8f);
  look.accent = Color(0.1f, 0.15f, 0.2f);
  look.litShare = GetParam();
  WorldMesh wall;
  wall.AddBox({-10, -8, 8}, {10, 8, 9}, look, look);
  world.Create("Building")->AddComponent<StaticBatch>()->Add(wall);
  const Image image = Render();
  int bright = 0, dark = 0, warm = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      const Color c = image.At(x, y);
      if (c.r > 0.45f && std::fabs(c.r - c.b) < 0.1f) ++bright;  // the grey wall
      if (c.r < 0.2f) ++dark;                                     // unlit glass
      if (c.r > 0.6f && c.b < c.r - 0.25f) ++warm;                // lit glass
    }
  EXPECT_GT(bright, 500);
  if (GetParam() < 1) {
    EXPECT_GT(dark, 300);
  }
  if (GetParam() == 0) {
    EXPECT_EQ(warm, 0);
  } else {
    EXPECT_GT(warm, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(LitShare, FacadeTest, ::testing::Values(0.0f, 1.0f));

}  // namespace
}  // namespace sky
