#pragma once
// Watches the window's focus and the application's trips to the background (SDL's focus
// and background events) and tells its listeners. While the game is out of focus or in
// the background it counts as suspended: the audio layer holds every sound then, and the
// settings store is flushed on the way into the background, because a phone may end the
// process there without another word.
//
// In phone mode a key stands in for the phone's home button: the first press sends the
// game to the background, the next brings it back.
//
//   engine.AddModule(std::make_unique<sky::AppLifecycle>());
//   int id = sky::AppLifecycle::AddListener([](sky::LifecycleEvent e) { ... });
#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/scene/EngineModule.h"

namespace sky {

enum class LifecycleEvent { FocusLost, FocusGained, EnteredBackground, EnteredForeground };

class AppLifecycle : public EngineModule {
 public:
  static constexpr SDL_Scancode kSimulateBackgroundKey = SDL_SCANCODE_F9;  // phone mode only

  using Listener = std::function<void(LifecycleEvent)>;

  AppLifecycle();
  ~AppLifecycle() override;
  AppLifecycle(const AppLifecycle&) = delete;
  AppLifecycle& operator=(const AppLifecycle&) = delete;

  static bool focused();
  static bool inBackground();
  static bool suspended() { return !focused() || inBackground(); }

  static int AddListener(Listener listener);  // returns an id for RemoveListener
  static void RemoveListener(int id);

 private:
  void OnEvent(const SDL_Event& e);
  static void Tell(LifecycleEvent e);
  static void EnterBackground();
  static void EnterForeground();
  int listenerId_ = 0;
};

}  // namespace sky
