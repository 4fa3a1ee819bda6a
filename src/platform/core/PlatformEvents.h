#pragma once
// SDL events are polled once a frame by the module that owns the event pump (the
// window, in frame stage 1) and handed to every listener here (input, interface,
// audio device changes). Listeners run in the order they were added.
#include <functional>
#include <vector>

union SDL_Event;

namespace sky {

class PlatformEvents {
 public:
  using Listener = std::function<void(const SDL_Event&)>;
  static int AddListener(Listener listener);  // returns an id for RemoveListener
  static void RemoveListener(int id);
  static void Dispatch(const SDL_Event& event);

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  static std::vector<Entry>& Listeners();
};

}  // namespace sky
