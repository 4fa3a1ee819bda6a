/*
 * Holds the fixed tables that tie keys, controller buttons, d-pad directions and sticks to named
 * buttons and axes, and hands them out as read-only spans. Input walks the key tables on key
 * events, and InputState creates its entries from the two name lists. Rebinding a control means
 * editing a row here.
 */
#include "platform/input/InputBindings.h"

#include <array>

namespace sky::InputBindings {
namespace {

// Several keys may share a button, as K, Return and keypad Enter do for "Submit". The array size
// is deduced, so a new row needs no count changed.
constexpr std::array kKeyButtons{
    KeyButton{SDL_SCANCODE_SPACE, kJump},     KeyButton{SDL_SCANCODE_J, kFire1},
    KeyButton{SDL_SCANCODE_LSHIFT, kFire3},   KeyButton{SDL_SCANCODE_K, kSubmit},
    KeyButton{SDL_SCANCODE_RETURN, kSubmit},  KeyButton{SDL_SCANCODE_KP_ENTER, kSubmit},
    KeyButton{SDL_SCANCODE_ESCAPE, kBack},    KeyButton{SDL_SCANCODE_AC_BACK, kBack},
};

constexpr std::array kKeyAxes{
    KeyAxis{SDL_SCANCODE_A, kHorizontal, -1}, KeyAxis{SDL_SCANCODE_LEFT, kHorizontal, -1},
    KeyAxis{SDL_SCANCODE_D, kHorizontal, 1},  KeyAxis{SDL_SCANCODE_RIGHT, kHorizontal, 1},
    KeyAxis{SDL_SCANCODE_S, kVertical, -1},   KeyAxis{SDL_SCANCODE_DOWN, kVertical, -1},
    KeyAxis{SDL_SCANCODE_W, kVertical, 1},    KeyAxis{SDL_SCANCODE_UP, kVertical, 1},
};

// Button B appears twice, for "Submit" and "Cancel", so a lookup that stopped at the first match
// would miss the second.
constexpr std::array kPadButtons{
    PadButton{SDL_CONTROLLER_BUTTON_A, kJump},
    PadButton{SDL_CONTROLLER_BUTTON_X, kFire1},
    PadButton{SDL_CONTROLLER_BUTTON_B, kSubmit},
    PadButton{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kFire3},
    PadButton{SDL_CONTROLLER_BUTTON_BACK, kBack},
    PadButton{SDL_CONTROLLER_BUTTON_B, kCancel},
};

constexpr std::array kPadDirections{
    PadDirection{SDL_CONTROLLER_BUTTON_DPAD_LEFT, kHorizontal, -1},
    PadDirection{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kHorizontal, 1},
    PadDirection{SDL_CONTROLLER_BUTTON_DPAD_DOWN, kVertical, -1},
    PadDirection{SDL_CONTROLLER_BUTTON_DPAD_UP, kVertical, 1},
};

constexpr std::array kPadAxes{
    PadAxis{SDL_CONTROLLER_AXIS_LEFTX, kHorizontal, 1},
    PadAxis{SDL_CONTROLLER_AXIS_LEFTY, kVertical, -1},
};

// These names exist from the start, before a source has fed them. One left out would be reported
// as unknown until something sets it.
constexpr std::array kButtonNames{kJump, kFire1, kFire3, kSubmit, kBack, kCancel};
constexpr std::array kAxisNames{kHorizontal, kVertical, kMouseX, kMouseY};

}  // namespace

// The spans view constants with static lifetime, so callers may keep them.
std::span<const KeyButton> KeyButtons() { return kKeyButtons; }
std::span<const KeyAxis> KeyAxes() { return kKeyAxes; }
std::span<const PadButton> PadButtons() { return kPadButtons; }
std::span<const PadAxis> PadAxes() { return kPadAxes; }
std::span<const PadDirection> PadDirections() { return kPadDirections; }
std::span<const std::string_view> ButtonNames() { return kButtonNames; }
std::span<const std::string_view> AxisNames() { return kAxisNames; }

}  // namespace sky::InputBindings
