/*
 * Turns SDL window and app events into lifecycle notices, and keeps the focus and background flags
 * that the static accessors read. Events enter at OnEvent; a flag already in the wanted state
 * means no notice, so listeners hear of changes and not of repeats. Each flag changes before Tell
 * runs, so a listener that asks for the state gets the new one. Flags and listeners live in a
 * function-local static, so listeners outlast the object.
 */
#include "platform/app/AppLifecycle.h"

#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformEvents.h"

namespace sky {
namespace {

struct State {
  bool focused = true;
  bool background = false;
  int nextId = 1;
  std::vector<std::pair<int, AppLifecycle::Listener>> listeners;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

AppLifecycle::AppLifecycle() {
  S().focused = true;
  S().background = false;
  listenerId_ = PlatformEvents::AddListener([this](const SDL_Event& e) { OnEvent(e); });
}

AppLifecycle::~AppLifecycle() {
  PlatformEvents::RemoveListener(listenerId_);
  S().focused = true;
  S().background = false;
}

bool AppLifecycle::focused() { return S().focused; }
bool AppLifecycle::inBackground() { return S().background; }

int AppLifecycle::AddListener(Listener listener) {
  S().listeners.emplace_back(S().nextId, std::move(listener));
  // Returns the id just stored, then advances: the first listener gets 1, the next 2, and removal
  // frees no id for reuse.
  return S().nextId++;
}

void AppLifecycle::RemoveListener(int id) {
  std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; });
}

void AppLifecycle::Tell(LifecycleEvent e) {
  const auto listeners = S().listeners;  // a listener may add or remove listeners
  // A listener removed during this round is still called from the copy; one added waits for the
  // next event.
  for (const auto& [id, listener] : listeners) listener(e);
}

void AppLifecycle::EnterBackground() {
  if (S().background) return;
  S().background = true;
  // Flush first: the process may be ended at any moment from here on.
  SettingsStore::Instance().Flush();
  Log::Info("Application: entered the background");
  Tell(LifecycleEvent::EnteredBackground);
}

void AppLifecycle::EnterForeground() {
  if (!S().background) return;
  S().background = false;
  Log::Info("Application: back in the foreground");
  Tell(LifecycleEvent::EnteredForeground);
}

void AppLifecycle::OnEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && S().focused) {
        S().focused = false;
        Tell(LifecycleEvent::FocusLost);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !S().focused) {
        S().focused = true;
        Tell(LifecycleEvent::FocusGained);
      }
      break;
    // Whichever of the pair comes first does the work; the other stops at the flag check.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      EnterBackground();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      EnterForeground();
      break;
    case SDL_KEYDOWN:
      // Without the repeat check, holding the key would flip the state over and over.
      if (e.key.repeat || e.key.keysym.scancode != kSimulateBackgroundKey) break;
      if (Application::Platform() != RuntimePlatform::Android) break;
      if (S().background) EnterForeground();
      else EnterBackground();
      break;
    default:
      break;
  }
}

}  // namespace sky
