/*
 * Opens the single SDL window with its GL context and drives each frame's start, end and pacing.
 * Open tries the GL dialects in order, settles vsync, then creates the canvas and device once the
 * context is current; the destructor undoes this in reverse. Within a frame, BeginRender resets
 * the stats and viewport, and EndRender flushes the canvas, saves a requested screenshot, swaps
 * and waits. The inFrame_ flag tells ReadPixels which buffer holds the picture, and lastFrameEnd_
 * carries the limiter's schedule from one frame to the next.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/PlatformEvents.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/GL.h"
#include "platform/render/GpuContext.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace sky {
namespace {

// Registered by Open once a context exists and cleared by the destructor; while it is set, Open
// refuses another window.
Window* g_current = nullptr;
constexpr int kDepthBits = 24;
// The last stretch of a frame-limiter wait is spun, not slept: sleeps overshoot by about this much.
constexpr auto kSpinMargin = std::chrono::microseconds(1500);

bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL applies these attributes to windows and contexts created afterwards, so this runs before
// SDL_CreateWindow.
void RequestContext(GLDialect dialect) {
  const bool es = dialect == GLDialect::ES30;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

Result<std::unique_ptr<Window>> Window::Create(const WindowSettings& settings) {
  std::unique_ptr<Window> window(new Window());
  if (Status s = window->Open(settings); !s) return Result<std::unique_ptr<Window>>::Fail(s.error());
  return window;
}

Status Window::Open(const WindowSettings& settings) {
  if (g_current) return Status::Fail("window: a window is already open");
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return Status::Fail(std::string("window: SDL video cannot start: ") + SDL_GetError());
    // Remembered so that the destructor shuts video down only if this window started it, not when
    // other code had it running already.
    ownsVideo_ = true;
  }
  headless_ = IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  Uint32 flags = SDL_WINDOW_OPENGL | (settings.resizable ? SDL_WINDOW_RESIZABLE : 0);
  if (headless_) flags |= SDL_WINDOW_HIDDEN;
#if defined(SKY_GLES)
  const GLDialect order[] = {GLDialect::ES30, GLDialect::Core33};
#else
  const GLDialect order[] = {GLDialect::Core33, GLDialect::ES30};
#endif
  std::string failures;
  // The window is made anew for each dialect, because SDL picks its pixel format from the
  // attributes at creation. A failed context adds its error to the list and moves on to the next
  // dialect, while a failed window ends the search at once.
  for (GLDialect dialect : order) {
    RequestContext(dialect);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
    if (!window_) return Status::Fail(std::string("window: cannot be created: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      GLInfo::SetDialect(dialect);
      break;
    }
    failures += std::string(" ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!context_) return Status::Fail("window: no GL 3.3 core or GLES 3.0 context:" + failures);
  int doubleBuffer = 1;
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
  doubleBuffered_ = doubleBuffer != 0;
  paced_ = !headless_ || settings.paceWhenHeadless;
  const bool wantVsync = settings.vsync && !headless_;
  // Setting the interval can be accepted without taking effect, so it is read back too. Only a
  // nonzero interval counts as vsync, and pacedFrameRate relies on that to decide whether the
  // limiter must step in.
  vsyncInEffect_ = wantVsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
  if (!vsyncInEffect_) SDL_GL_SetSwapInterval(0);
  targetFrameRate_ = settings.targetFrameRate;
  GpuContext::Begin();
  g_current = this;
  // The canvas does not exist yet, so this only fills width_ and height_; the canvas gets its size
  // from a later refresh, at the latest in BeginRender.
  RefreshSize();
  canvas_ = std::make_unique<Canvas2D>();
  device_ = std::make_unique<RenderDevice>();
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  gpuName_ = renderer ? renderer : "";
  Log::Info("window: {}x{}, {} on {}{}", width_, height_, reinterpret_cast<const char*>(glGetString(GL_VERSION)), gpuName_,
            wantVsync && !vsyncInEffect_ ? "; no vsync, the frame limiter paces frames" : "");
  lastFrameEnd_ = std::chrono::steady_clock::now();
  return {};
}

Window::~Window() {
  // GPU objects go while their context is still current.
  canvas_.reset();
  device_.reset();
  GpuContext::End();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Create also destroys a window whose Open failed, perhaps because another one was open; the
  // comparison keeps that other window registered.
  if (g_current == this) g_current = nullptr;
}

Window* Window::Current() { return g_current; }

void Window::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // The window reacts first, so listeners that get a resize event already see the new width and
    // height.
    HandleEvent(event);
    PlatformEvents::Dispatch(event);
  }
}

void Window::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    if (Engine::HasCurrent()) Engine::Current().RequestQuit();
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    RefreshSize();
  }
}

// Asks for the drawable size, which on high-density displays can exceed the window size given to
// SDL_SetWindowSize.
void Window::RefreshSize() {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  if (canvas_) canvas_->SetSize(width_, height_);
}

void Window::SetSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  RefreshSize();
}

void Window::BeginRender() {
  inFrame_ = true;
  stats_.Reset();
  RefreshSize();
  glViewport(0, 0, width_, height_);
  // Every scene is drawn, even one that has no renderer component yet.
  if (Engine::HasCurrent()) Engine::Current().scene().System<Renderer>();
}

void Window::EndRender() {
  // The flush comes first so that the 2D canvas is part of the screenshot and its draw calls are
  // in the stats copied to lastStats_.
  stats_.drawCalls += canvas_->Flush();
  if (!pendingScreenshot_.empty()) {
    if (Status s = SaveScreenshot(pendingScreenshot_); !s) Log::Error("{}", s.error());
    else Log::Info("screenshot written to {}", pendingScreenshot_);
    // Cleared after a failure as well, so a path that cannot be written is logged once and not
    // retried each frame.
    pendingScreenshot_.clear();
  }
  SDL_GL_SwapWindow(window_);
  // The offscreen driver shows nothing, so nothing waits for its frames: unless the frame's
  // work is completed here, the driver queues frame after frame and memory grows each one.
  if (headless_) glFinish();
  // Lowered only after the swap: the screenshot above needs it raised to read the back buffer.
  inFrame_ = false;
  lastStats_ = stats_;
  WaitForFrameRate();
}

// An explicit target wins even with vsync on. With no target, vsync gives 0 (no wait) and its
// absence gives 60; a target of 30 gives 30 either way.
int Window::pacedFrameRate() const {
  if (!paced_) return 0;
  if (targetFrameRate_ > 0) return targetFrameRate_;
  return vsyncInEffect_ ? 0 : kUnsyncedFrameRate;
}

void Window::WaitForFrameRate() {
  using Clock = std::chrono::steady_clock;
  const int rate = pacedFrameRate();
  if (rate <= 0) {
    // Kept current even when nothing waits, so a limiter switched on later measures from the
    // latest frame.
    lastFrameEnd_ = Clock::now();
    return;
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  // Counted from the previous deadline, not from now, so small delays do not add up. At 60 frames
  // per second the period is about 16.7 ms; a frame 5 ms late leaves the schedule alone and the
  // next wait is shorter.
  const auto deadline = lastFrameEnd_ + period;
  // With 10 ms left this sleeps about 8.5 ms and the loop below spins the rest; with 1 ms left it
  // only spins.
  if (deadline - Clock::now() > kSpinMargin) std::this_thread::sleep_until(deadline - kSpinMargin);
  while (Clock::now() < deadline) {
  }
  // A frame that ran long starts the next period from now rather than trying to catch up.
  lastFrameEnd_ = std::max(deadline, Clock::now() - period);
}

Image Window::ReadPixels() const {
  Image image{width_, height_, std::vector<uint8_t>(static_cast<size_t>(width_) * height_ * 4)};
  if (width_ <= 0 || height_ <= 0) return image;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // While a frame is drawn, its pixels are in the back buffer; after the swap the shown picture is
  // in the front one. A single-buffered context is read through GL_BACK in both cases.
  glReadBuffer(inFrame_ || !doubleBuffered_ ? GL_BACK : GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> bottomUp(image.rgba.size());
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL gives the bottom row first; images keep the top row first.
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(&image.rgba[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height_ - 1 - y) * row], row);
  // The frame is opaque whatever blending left in the alpha channel.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

Status Window::SaveScreenshot(const std::string& path) const { return ReadPixels().SavePng(path); }

}  // namespace sky
