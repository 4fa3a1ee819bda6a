#include "GameLoop.h"

#include <chrono>

#include "platform/app/Application.h"
#include "platform/render/Window.h"

namespace skyswing {
namespace {
constexpr float kLongestFrame = 0.25f;  // seconds; a stall (a debugger, a drag) is not replayed
}

int RunInteractive(sky::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!engine.quitRequested() && !sky::Application::QuitRequested()) {
    const auto now = Clock::now();
    float seconds = std::chrono::duration<float>(now - last).count();
    last = now;
    if (seconds > kLongestFrame) seconds = kLongestFrame;
    if (sky::Window* window = sky::Window::Current()) window->SetTargetFrameRate(sky::Application::TargetFrameRate());
    engine.RunFrame(seconds);
  }
  return 0;
}

}  // namespace skyswing
