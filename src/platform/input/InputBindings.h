#pragma once
// The one table of what feeds each named button and axis: keys, mouse, controller
// buttons and sticks. Names are the game's own: axes "Horizontal", "Vertical",
// "Mouse X", "Mouse Y"; buttons "Jump", "Fire1", "Fire3", "Submit".
#include <SDL.h>

#include <span>
#include <string_view>

namespace sky::InputBindings {

inline constexpr std::string_view kHorizontal = "Horizontal";
inline constexpr std::string_view kVertical = "Vertical";
inline constexpr std::string_view kMouseX = "Mouse X";
inline constexpr std::string_view kMouseY = "Mouse Y";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kFire1 = "Fire1";
inline constexpr std::string_view kFire3 = "Fire3";
inline constexpr std::string_view kSubmit = "Submit";
// The back key (Android's back, Escape on the desktop), kept as a button of its own.
inline constexpr std::string_view kBack = "Back";
// A pad's B in the menus: the screens treat it as back (in play it also shoots, as "Submit").
inline constexpr std::string_view kCancel = "Cancel";

inline constexpr float kMouseSensitivity = 0.1f;  // axis units per pixel of mouse movement
inline constexpr float kStickDeadZone = 0.19f;    // fraction of a stick's travel ignored
inline constexpr float kAxisSensitivity = 3.0f;   // smoothed axis units per second

struct KeyButton {
  SDL_Scancode key;
  std::string_view button;
};
struct KeyAxis {
  SDL_Scancode key;
  std::string_view axis;
  float direction;  // -1 or +1
};
struct PadButton {
  SDL_GameControllerButton padButton;
  std::string_view button;
};
struct PadAxis {
  SDL_GameControllerAxis padAxis;
  std::string_view axis;
  float scale;  // SDL's stick y grows downwards; the game's "Vertical" grows forwards
};

// A d-pad button drives an axis as a key would: held, the axis reads its direction.
struct PadDirection {
  SDL_GameControllerButton padButton;
  std::string_view axis;
  float direction;  // -1 or +1
};
std::span<const KeyButton> KeyButtons();
std::span<const KeyAxis> KeyAxes();
std::span<const PadButton> PadButtons();
std::span<const PadAxis> PadAxes();
std::span<const PadDirection> PadDirections();
std::span<const std::string_view> ButtonNames();
std::span<const std::string_view> AxisNames();
inline constexpr Uint8 kMouseFireButton = SDL_BUTTON_LEFT;  // "Fire1" on the desktop

}  // namespace sky::InputBindings
