#pragma once
// Synthetic SDL events for tests, delivered the way the window delivers them.
#include <SDL.h>

#include "platform/core/PlatformEvents.h"

namespace sky::test {

inline void Key(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = key;
  PlatformEvents::Dispatch(e);
}

// x, y: 0..1 from the top-left, as SDL reports fingers.
inline void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  PlatformEvents::Dispatch(e);
}

// Window coordinates: pixels from the top-left.
inline void MouseButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  PlatformEvents::Dispatch(e);
}

inline void MouseMove(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  PlatformEvents::Dispatch(e);
}

// What the window module does every frame.
inline void PumpSdl() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) PlatformEvents::Dispatch(e);
}

}  // namespace sky::test
