/*
 * Keeps one shared list of callbacks, each under an increasing id, and passes every dispatched
 * event through a snapshot of that list.
 */
#include "platform/core/PlatformEvents.h"

#include <algorithm>

namespace sky {

// A local static is built on first use, so listeners can register even during static
// initialisation.
std::vector<PlatformEvents::Entry>& PlatformEvents::Listeners() {
  static std::vector<Entry> listeners;
  return listeners;
}

int PlatformEvents::AddListener(Listener listener) {
  static int nextId = 1;
  Listeners().push_back({nextId, std::move(listener)});
  return nextId++;
}

void PlatformEvents::RemoveListener(int id) {
  std::erase_if(Listeners(), [id](const Entry& e) { return e.id == id; });
}

void PlatformEvents::Dispatch(const SDL_Event& event) {
  // Copy: a listener may add or remove listeners.
  const std::vector<Entry> listeners = Listeners();
  for (const auto& e : listeners) e.listener(event);
}

}  // namespace sky
