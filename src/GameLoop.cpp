#include "GameLoop.h"

#include <chrono>

#include "platform/app/Application.h"
#include "platform/app/PlayerSettings.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"

namespace skyswing {
namespace {
constexpr float kLongestFrame = 0.25f;  // seconds; a stall (a debugger, a drag) is not replayed

void LogStartup() {
  const double seconds = sky::Application::SecondsSinceProcessStart();
  if (seconds >= 0) sky::Log::Info("first frame rendered {:.0f} ms after the process started", seconds * 1000);
}
}

int RunInteractive(sky::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool firstFrame = true;
  while (!engine.quitRequested() && !sky::Application::QuitRequested()) {
    const auto now = Clock::now();
    float seconds = std::chrono::duration<float>(now - last).count();
    last = now;
    if (seconds > kLongestFrame) seconds = kLongestFrame;
    // The player's frame-rate choice, once made, wins over the game's own target.
    if (sky::Window* window = sky::Window::Current())
      window->SetTargetFrameRate(sky::PlayerSettings::Current().FrameRateFor(sky::Application::TargetFrameRate()));
    engine.RunFrame(seconds);
    if (firstFrame) LogStartup();
    firstFrame = false;
  }
  return 0;
}

}  // namespace skyswing
