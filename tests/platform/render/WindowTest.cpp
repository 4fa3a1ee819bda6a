// The window module: events, quit, screenshots, and the 2D canvas drawn over the scene.
#include <SDL2/SDL.h>
#include <malloc.h>

#include <chrono>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the address sanitizer's own count
#endif
#include <stb/stb_image_write.h>

#include "RenderFixture.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformEvents.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/GL.h"
#include "platform/render/Texture.h"

namespace sky {
namespace {

using test::RenderFixture;
using WindowTest = RenderFixture;

TEST_F(WindowTest, EventsReachListenersAndQuitAsksTheEngineToStop) {
  std::vector<Uint32> seen;
  const int id = PlatformEvents::AddListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  world.Frames(1);
  PlatformEvents::RemoveListener(id);
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_QUIT)), seen.end());
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(WindowTest, OnlyOneWindowAtATime) {
  auto second = Window::Create();
  ASSERT_FALSE(second.ok());
  EXPECT_NE(second.error().find("already open"), std::string::npos);
}

// The name benchmarks read to tell whether a driver draws (Mesa's no-op driver is "NOOP").
TEST_F(WindowTest, KeepsTheNameTheDriverGivesItsRenderer) {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  EXPECT_FALSE(window->gpuName().empty());
  EXPECT_EQ(window->gpuName(), renderer);
}

TEST_F(WindowTest, ScreenshotIsWrittenAndReadsBackAsTheFrame) {
  AddBox({0, 0, 5});
  world.Frames(1);
  test::TempDir dir;
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(window->SaveScreenshot(path).ok());
  auto image = Image::LoadPng(path);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, kWidth);
  EXPECT_EQ(image->height, kHeight);
  EXPECT_TRUE(Near(image->At(kWidth / 2, kHeight / 2), kRed));
  EXPECT_TRUE(Near(image->At(0, 0), kSky));
  EXPECT_EQ(image->rgba, window->ReadPixels().rgba);
}

TEST_F(WindowTest, RequestedScreenshotIsTakenBeforeTheFrameIsShown) {
  test::TempDir dir;
  const std::string path = (dir / "requested.png").string();
  AddBox({0, 0, 5});
  window->RequestScreenshot(path);
  world.Frames(1);
  auto image = Image::LoadPng(path);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_TRUE(Near(image->At(kWidth / 2, kHeight / 2), kRed));
}

TEST_F(WindowTest, ScreenshotIntoAMissingFolderFailsNamingTheFile) {
  world.Frames(1);
  const Status s = window->SaveScreenshot("/no/such/folder/shot.png");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("/no/such/folder/shot.png"), std::string::npos);
}

// The 2D canvas: pixel rectangles from the bottom-left, over the 3D scene.
class CanvasTest : public RenderFixture {
 protected:
  // Queues 2D drawing for the next frame's interface stage, as the widget layer does.
  struct Painter : SceneSystem {
    explicit Painter(Scene& s) : SceneSystem(s) {}
    std::function<void(Canvas2D&)> paint;
    void RenderInterface() override {
      if (paint) paint(*Canvas2D::Current());
    }
  };
  Image Paint(std::function<void(Canvas2D&)> paint) {
    world.scene().System<Painter>().paint = std::move(paint);
    return Render();
  }
};

TEST_F(CanvasTest, RectanglesCountFromTheBottomLeftAndCoverTheScene) {
  AddBox({0, 0, 5});
  const Image image = Paint([](Canvas2D& c) {
    c.DrawRect({0, 0, 40, 20}, Color(0, 1, 0));                       // bottom-left corner
    c.DrawRect({kWidth / 2.0f - 5, kHeight / 2.0f - 5, 10, 10}, Color(1, 1, 0));  // over the box
  });
  EXPECT_TRUE(Near(image.AtScreen(5, 5), Color(0, 1, 0)));
  EXPECT_TRUE(Near(image.At(5, 5), kSky));  // the top-left is untouched
  EXPECT_TRUE(Near(image.AtScreen(kWidth / 2.0f, kHeight / 2.0f), Color(1, 1, 0)));
  EXPECT_TRUE(Near(image.AtScreen(39.5f, 19.5f), Color(0, 1, 0)));
  EXPECT_TRUE(Near(image.AtScreen(40.5f, 5), kSky));
  const RenderStats& stats = window->lastFrameStats();
  EXPECT_EQ(stats.drawCalls - stats.shadowDrawCalls, 2);  // one box, one canvas batch (and the box in the sun's depth pass)
}

TEST_F(CanvasTest, ClipAndOpacityNest) {
  const Image image = Paint([](Canvas2D& c) {
    c.PushClip({0, 0, 100, 100});
    c.PushClip({50, 0, 100, 100});  // intersected: x 50..100
    c.DrawRect({0, 0, 200, 50}, Color(1, 1, 1));
    c.PopClip();
    c.PopClip();
    c.PushOpacity(0.5f);
    c.PushOpacity(0.5f);
    c.DrawRect({0, 100, 50, 50}, Color(1, 1, 1));  // a quarter white over the sky
    c.PopOpacity();
    c.PopOpacity();
  });
  EXPECT_TRUE(Near(image.AtScreen(25, 25), kSky));
  EXPECT_TRUE(Near(image.AtScreen(75, 25), Color(1, 1, 1)));
  EXPECT_TRUE(Near(image.AtScreen(125, 25), kSky));
  const Color quarter = Color::Lerp(kSky, Color(1, 1, 1), 0.25f);
  EXPECT_TRUE(Near(image.AtScreen(25, 125), quarter, 0.02f)) << image.AtScreen(25, 125);
}

TEST_F(CanvasTest, TexturesShowUprightAndUvPicksPartOfThem) {
  // 1 x 2 picture: red on top, blue below.
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
  auto texture = Texture::FromPixels(1, 2, pixels, {.filter = TextureFilter::Nearest, .mipmaps = false});
  ASSERT_TRUE(texture.ok()) << texture.error();
  const Texture* t = texture->get();
  const Image image = Paint([t](Canvas2D& c) {
    c.DrawRect({0, 0, 20, 40}, Color::White(), t);
    c.DrawRect({100, 0, 20, 40}, Color::White(), t, {0, 0, 1, 0.5f});  // the lower half only
  });
  EXPECT_TRUE(Near(image.AtScreen(10, 35), kRed));
  EXPECT_TRUE(Near(image.AtScreen(10, 5), Color(0, 0, 1)));
  EXPECT_TRUE(Near(image.AtScreen(110, 35), Color(0, 0, 1)));
}

TEST_F(CanvasTest, TextureFromFileLoadsAPngAndAMissingFileNamesIt) {
  test::TempDir dir;
  const std::string path = (dir / "green.png").string();
  const uint8_t green[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
  ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, green, 8));
  auto loaded = Texture::FromFile(path);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ((*loaded)->width(), 2);
  const Texture* t = loaded->get();
  EXPECT_TRUE(Near(Paint([t](Canvas2D& c) { c.DrawRect({0, 0, 10, 10}, Color::White(), t); }).AtScreen(5, 5),
                   Color(0, 1, 0)));

  auto missing = Texture::FromFile((dir / "absent.png").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("absent.png"), std::string::npos);
  EXPECT_FALSE(Texture::FromPixels(0, 4, green).ok());
}

// Bytes of heap in use now (freed blocks the address sanitizer holds back not counted).
size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST_F(WindowTest, HeadlessFramesCompleteTheirDrawingSoMemoryStaysFlat) {
  window->SetSize(1280, 720);
  for (int i = 0; i < 5; ++i) AddBox({static_cast<float>(i) - 2, 0, 6});
  world.Frames(30);
  const size_t before = LiveHeapBytes();
  world.Frames(400);
  const double grownMegabytes = (static_cast<double>(LiveHeapBytes()) - static_cast<double>(before)) / (1 << 20);
  EXPECT_LT(grownMegabytes, 5);
}

// Seconds that frames take on a window paced as a shown one without vsync.
double SecondsForFrames(int frames, int targetFrameRate) {
  test::EngineFixture world;
  auto w = Window::Create({.title = "paced", .width = 64, .height = 48, .paceWhenHeadless = true});
  EXPECT_TRUE(w.ok()) << w.error();
  if (!w.ok()) return 0;
  Window* window = w->get();
  world.engine().AddModule(std::move(*w));
  EXPECT_FALSE(window->vsyncInEffect());
  window->SetTargetFrameRate(targetFrameRate);
  world.Frames(1);  // the first period starts when the window opens
  const auto start = std::chrono::steady_clock::now();
  world.Frames(frames);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(WindowPacingTest, WithoutVsyncTheLimiterHoldsTheTargetOrTheDefaultRate) {
  struct Case {
    int target;          // frames per second set by the game; -1 for none
    int expectedRate;    // what the limiter holds
  };
  const Case cases[] = {{-1, Window::kUnsyncedFrameRate}, {0, Window::kUnsyncedFrameRate}, {30, 30}};
  constexpr int kFrames = 9;
  for (const Case& c : cases) {
    const double seconds = SecondsForFrames(kFrames, c.target);
    // The periods lie on a fixed grid, so the first one may have begun before the clock
    // started: nine frames take at least eight periods. Unpaced they would take next to
    // nothing; a busy machine may stretch them, so the upper bound is loose.
    EXPECT_GE(seconds, (kFrames - 1.5) / c.expectedRate) << "target " << c.target;
    EXPECT_LT(seconds, (3.0 * kFrames) / c.expectedRate) << "target " << c.target;
  }
}

TEST(TextureWithoutWindowTest, FailsWithAMessageInsteadOfTouchingGL) {
  const uint8_t white[] = {255, 255, 255, 255};
  auto t = Texture::FromPixels(1, 1, white);
  ASSERT_FALSE(t.ok());
  EXPECT_NE(t.error().find("no window"), std::string::npos);
}

}  // namespace
}  // namespace sky
