/*
 * Turns SDL controller events into named button and axis sources on an InputState. Pads are opened
 * and closed as they come and go, and each is tracked by its instance id. Every source name starts
 * with its pad's prefix, so several pads can hold the same control and a disconnect can release
 * just its own.
 */
#include "platform/input/GameControllers.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputState.h"

namespace sky {
namespace {

constexpr float kAxisFullScale = 32767.0f;  // SDL's stick range

// The closing colon keeps the prefix of pad 1 from also matching pad 10.
std::string Source(SDL_JoystickID id) { return "pad:" + std::to_string(id) + ":"; }

// Values inside the dead zone read 0; the rest is rescaled so the edge still reads 1.
float ApplyDeadZone(Sint16 rawValue) {
  // Sint16 reaches -32768, slightly beyond -1 after the division, hence the clamp.
  const float v = Mathf::Clamp(rawValue / kAxisFullScale, -1.0f, 1.0f);
  const float magnitude = std::fabs(v);
  if (magnitude < InputBindings::kStickDeadZone) return 0;
  // With a dead zone of 0.2, for example, a reading of 0.6 gives 0.4 / 0.8 = 0.5, and output grows
  // from 0 without a jump at the edge.
  return Mathf::Sign(v) * (magnitude - InputBindings::kStickDeadZone) / (1 - InputBindings::kStickDeadZone);
}

}  // namespace

// Only closes the handles; releasing held input needs an InputState and is done by CloseAll.
GameControllers::~GameControllers() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
}

void GameControllers::Open(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Warning("Input: cannot open game controller {}: {}", deviceIndex, SDL_GetError());
    return;
  }
  // The device index can change as pads come and go; the instance id stays with this connection
  // and is what later events carry.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (open_.count(id)) {
    // SDL counts opens, so this undoes only the one above and the stored handle stays valid.
    SDL_GameControllerClose(pad);  // already open: SDL reports pads present at start-up twice
    return;
  }
  open_[id] = pad;
  Log::Info("Input: game controller '{}' connected", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
}

void GameControllers::Close(SDL_JoystickID id, InputState& state) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  SDL_GameControllerClose(it->second);
  open_.erase(it);
  state.ClearSourcesWithPrefix(Source(id));  // what it held is released
  directionsHeld_.erase(id);
  Log::Info("Input: game controller {} disconnected", id);
}

void GameControllers::OnDirection(const SDL_ControllerButtonEvent& e, InputState& state) {
  bool isDirection = false;
  for (const auto& d : InputBindings::PadDirections()) isDirection = isDirection || d.padButton == e.button;
  if (!isDirection) return;
  std::set<int>& held = directionsHeld_[e.which];
  if (e.type == SDL_CONTROLLERBUTTONDOWN) held.insert(e.button);
  else held.erase(e.button);
  // Opposite directions held together cancel, as opposite keys do.
  for (auto axis : {InputBindings::kHorizontal, InputBindings::kVertical}) {
    float value = 0;
    for (const auto& d : InputBindings::PadDirections())
      if (d.axis == axis && held.count(d.padButton)) value += d.direction;
    // Both axes are written on each change, so letting go of a direction sets its axis back to 0.
    state.SetAxisSource(axis, Source(e.which) + "dpad", value, InputState::AxisKind::Device);
  }
}

// Close erases the entry, so the loop takes the first one afresh instead of iterating.
void GameControllers::CloseAll(InputState& state) {
  while (!open_.empty()) Close(open_.begin()->first, state);
}

void GameControllers::OnEvent(const SDL_Event& e, InputState& state) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index; in the other controller events it is the
      // instance id.
      Open(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(e.cdevice.which, state);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // No early exit: one pad button may drive several game buttons.
      for (const auto& b : InputBindings::PadButtons())
        if (b.padButton == e.cbutton.button)
          state.SetButtonSource(b.button, Source(e.cbutton.which) + std::to_string(e.cbutton.button),
                                e.type == SDL_CONTROLLERBUTTONDOWN);
      OnDirection(e.cbutton, state);
      break;
    case SDL_CONTROLLERAXISMOTION:
      for (const auto& a : InputBindings::PadAxes())
        if (a.padAxis == e.caxis.axis)
          state.SetAxisSource(a.axis, Source(e.caxis.which) + "axis", a.scale * ApplyDeadZone(e.caxis.value),
                              InputState::AxisKind::Device);
      break;
    default:
      break;
  }
}

}  // namespace sky
