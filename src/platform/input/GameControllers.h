#pragma once
// SDL game controllers, opened as they are plugged in and closed as they go; their
// buttons, left stick and d-pad feed the named buttons and axes.
#include <SDL.h>

#include <map>
#include <set>

namespace sky {

class InputState;

class GameControllers {
 public:
  GameControllers() = default;
  ~GameControllers();
  GameControllers(const GameControllers&) = delete;
  GameControllers& operator=(const GameControllers&) = delete;

  void OnEvent(const SDL_Event& e, InputState& state);
  void CloseAll(InputState& state);
  int count() const { return static_cast<int>(open_.size()); }

 private:
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id, InputState& state);
  void OnDirection(const SDL_ControllerButtonEvent& e, InputState& state);
  std::map<SDL_JoystickID, SDL_GameController*> open_;
  std::map<SDL_JoystickID, std::set<int>> directionsHeld_;  // d-pad buttons held, per pad
};

}  // namespace sky
