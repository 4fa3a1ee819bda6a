#pragma once
// The game window: an SDL2 window with a GL 3.3 core context (GLES 3.0 where only that is
// offered), added to the engine as its first module.
//
//   auto window = sky::Window::Create({.title = "Skyswing", .width = 1280, .height = 720});
//   if (!window) { sky::Log::Error("{}", window.error()); return 1; }
//   engine.AddModule(std::move(*window));
//
// Each frame it pumps SDL events and hands every one to PlatformEvents (the input layer
// listens there); it reacts itself to resizes and to quit (Engine::RequestQuit). At the
// start of the render stage it makes sure the scene has a Renderer; after the interface
// stage it draws the 2D canvas, writes requested screenshots and shows the frame, then
// waits for the target frame rate if one is set.
//
// Headless runs (SDL_VIDEODRIVER=offscreen or dummy) render for real through EGL; there
// vsync and the frame limiter are off, so runs go as fast as the machine allows. A shown
// window always has a pace: the display's vsync when it is in effect, else the frame
// limiter at the target frame rate (kUnsyncedFrameRate when none is set), so a display
// without vsync (a virtual one, a driver that refuses it) never runs the game flat out.
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/render/Image.h"
#include "platform/render/RenderStats.h"
#include "platform/scene/EngineModule.h"

struct SDL_Window;
union SDL_Event;

namespace sky {

class Canvas2D;
class RenderDevice;

struct WindowSettings {
  std::string title = "Skyswing";
  int width = 1280;   // pixels
  int height = 720;   // pixels
  bool resizable = true;
  bool vsync = true;  // ignored in headless runs
  int targetFrameRate = -1;  // frames per second; -1 for no limit beyond vsync
  // Pace a window on a headless driver as a shown one (an interactive run that asked for the
  // offscreen driver, tests of the limiter); headless runs go flat out.
  bool paceWhenHeadless = false;
};

class Window : public EngineModule {
 public:
  static Result<std::unique_ptr<Window>> Create(const WindowSettings& settings = {});
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  static Window* Current();  // the open window, or nullptr

  void PollEvents() override;
  void BeginRender() override;
  void EndRender() override;

  int width() const { return width_; }    // drawable pixels
  int height() const { return height_; }
  bool headless() const { return headless_; }
  // The GL renderer's name as the driver gives it ("NOOP" for Mesa's no-op driver, which
  // takes every call and draws nothing).
  const std::string& gpuName() const { return gpuName_; }
  bool inFrame() const { return inFrame_; }
  void SetSize(int width, int height);

  // Frames per second a shown window holds without vsync, when no target is set.
  static constexpr int kUnsyncedFrameRate = 60;

  // The frame limiter's aim; -1 (or 0) for no limit beyond vsync.
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  int targetFrameRate() const { return targetFrameRate_; }
  bool vsyncInEffect() const { return vsyncInEffect_; }
  // The frames per second the limiter holds now; 0 when it does not wait.
  int pacedFrameRate() const;

  // Reads the frame: the one being drawn when called inside the render stage, otherwise
  // the last one shown. Rows from the top.
  Image ReadPixels() const;
  // Writes ReadPixels() as a PNG; the error names the file.
  Status SaveScreenshot(const std::string& path) const;
  // Writes the frame being rendered now (or the next one) just before it is shown.
  void RequestScreenshot(const std::string& path) { pendingScreenshot_ = path; }

  Canvas2D& canvas() { return *canvas_; }
  RenderDevice& device() { return *device_; }
  RenderStats& stats() { return stats_; }          // the frame being drawn
  const RenderStats& lastFrameStats() const { return lastStats_; }

 private:
  Window() = default;
  Status Open(const WindowSettings& settings);
  void HandleEvent(const SDL_Event& event);
  void RefreshSize();
  void WaitForFrameRate();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool headless_ = false;
  bool paced_ = true;  // frames are paced (a shown window, or a headless one asked to be)
  bool vsyncInEffect_ = false;
  bool doubleBuffered_ = true;
  bool inFrame_ = false;
  int width_ = 0, height_ = 0;
  int targetFrameRate_ = -1;
  std::string pendingScreenshot_;
  std::string gpuName_;
  std::unique_ptr<Canvas2D> canvas_;
  std::unique_ptr<RenderDevice> device_;
  RenderStats stats_, lastStats_;
  std::chrono::steady_clock::time_point lastFrameEnd_{};
};

}  // namespace sky
