/*
 * Translates SDL keyboard, mouse, touch and window events into button sources, axis sources and
 * tracked contacts, and answers the static queries from them. OnEvent sorts an event by type and
 * its handler writes into the shared state at once, but buttons, axes and touches show the change
 * only after PollEvents has latched it. Nearly all data sits in one process-wide Shared object,
 * while Impl holds what belongs to a single engine, so queries also work, reading zeros, before an
 * Input exists.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <set>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformEvents.h"
#include "platform/core/Time.h"
#include "platform/input/GameControllers.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputState.h"

namespace sky {
namespace {

// Negative, so it cannot equal a masked finger id, which lies between 0 and 2^40 - 1.
constexpr int64_t kMouseTouchKey = -1;               // the mouse as a finger, in phone mode
constexpr int64_t kFingerKeyMask = (int64_t{1} << 40) - 1;  // SDL finger ids, kept apart from the script's
const std::string kKeySource = "key:";
const std::string kMouseSource = "mouse";
const std::string kOnScreenSource = "screen:";

// Process-wide: what outlives one engine (platform mode, screen, the script queue).
struct Shared {
  // Not owned: the constructor sets it and the destructor clears it.
  Input* current = nullptr;
  InputState state;
  InputScript script;
  bool phoneMode = false;
  bool cursorLocked = false;
  Vector2 screen{Input::kDefaultScreenWidth, Input::kDefaultScreenHeight};
  Vector2 pixelsPerPoint{1, 1};  // drawable pixels per window coordinate (high-density screens)
  Vector2 mouse;
  int nextSourceId = 1;
  int nextHandlerId = 1;
  // Kept in the order they were added, which is the order they run in.
  std::vector<std::pair<int, std::function<void()>>> handlers;
  std::set<std::string, std::less<>> reportedUnknown;
};

// Built on first use, so a call made during static initialization elsewhere still finds a complete
// object.
Shared& S() {
  static Shared shared;
  return shared;
}

// Accepts a name known as either a button or an axis, so asking for a button through an axis query
// logs nothing and reads 0. The set of reported names outlives engines, which limits the log to
// one line per name for the whole process.
bool CheckName(std::string_view name) {
  if (S().state.Knows(name)) return true;
  if (S().reportedUnknown.insert(std::string(name)).second)
    Log::Error("Input: no button or axis is named \"{}\"", name);
  return false;
}

// Mouse events come in window coordinates from the top-left; the rest of the game counts
// drawable pixels from the bottom-left.
Vector2 FromWindow(float x, float y) {
  // With a 1080-pixel-high screen and 2 pixels per point, window y 100 becomes 1080 - 200 = 880.
  const Shared& s = S();
  return {x * s.pixelsPerPoint.x, s.screen.y - y * s.pixelsPerPoint.y};
}

// The trailing ':' keeps source 1 from matching source 12 when released by prefix.
std::string OnScreenSource(int id) { return kOnScreenSource + std::to_string(id) + ":"; }

}  // namespace

// The part of the input layer that lives and dies with one engine.
struct Input::Impl {
  int listenerId = 0;
  GameControllers controllers;
  // Physical keys now down. RefreshKeyboardAxes works from this set, because one key event alone
  // does not tell whether the opposite key is still held.
  std::set<SDL_Scancode> keysHeld;
};

Input::Input() : impl_(std::make_unique<Impl>()) {
  // A new engine starts with nothing held and no leftover script, while screen size, phone mode
  // and pointer handlers carry over. Script calls made before this point are lost.
  S().state = InputState();
  S().script.Discard();
  S().current = this;
  // A failure is only logged: keyboard, mouse and touch do not depend on this subsystem.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warning("Input: game controllers unavailable: {}", SDL_GetError());
  // The listener captures this, so the destructor has to remove it before anything else goes.
  impl_->listenerId = PlatformEvents::AddListener([this](const SDL_Event& e) { OnEvent(e); });
}

Input::~Input() {
  PlatformEvents::RemoveListener(impl_->listenerId);
  // Controllers must be closed while the SDL subsystem is still up. Waiting for the destructor of
  // impl_ would be too late, since that runs after this body.
  impl_->controllers.CloseAll(S().state);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  // If a newer Input has already taken over, its pointer must stay.
  if (S().current == this) S().current = nullptr;
}

Input* Input::Current() { return S().current; }

void Input::PollEvents() {
  Shared& s = S();
  RefreshScreenSize();
  // Runs before both latches, so a scripted press or touch queued since the last frame shows in
  // this one.
  s.script.ApplyTo(s.state);
  s.state.LatchPointers();
  // A handler removed during this loop still runs from the copy, so what it captures must live
  // until the loop ends.
  const auto handlers = s.handlers;  // a handler may add or remove handlers
  for (const auto& [id, handler] : handlers) handler();
  s.state.LatchButtonsAndAxes(Time::unscaledDeltaTime());
}

// Events --------------------------------------------------------------------------------

// The drawable size of the window that renders (the one with the current GL context),
// read every time: a hidden headless window sends no size events.
void Input::RefreshScreenSize() {
  // Without a GL window the last known size stays in force, which is what makes SetScreenSize hold
  // in runs without one.
  SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentWindow() : nullptr;
  if (!window) return;
  int width = 0, height = 0, pointsWide = 0, pointsHigh = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
  // A zero size would wipe out the last good values and divide by zero below.
  if (width <= 0 || height <= 0 || pointsWide <= 0 || pointsHigh <= 0) return;
  Shared& s = S();
  s.screen = {static_cast<float>(width), static_cast<float>(height)};
  // A drawable 2560 pixels wide in a window 1280 points wide gives 2.
  s.pixelsPerPoint = {s.screen.x / static_cast<float>(pointsWide), s.screen.y / static_cast<float>(pointsHigh)};
}

void Input::OnEvent(const SDL_Event& e) {
  // Done before dispatch, because the mouse and finger handlers convert positions with these
  // sizes.
  RefreshScreenSize();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      OnKey(e);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnMouse(e);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      OnFinger(e);
      break;
    case SDL_WINDOWEVENT:
      OnWindow(e);
      break;
    default:
      impl_->controllers.OnEvent(e, S().state);
      break;
  }
}

void Input::OnKey(const SDL_Event& e) {
  // A repeat brings no change: the key is already in keysHeld and its sources are set.
  if (e.key.repeat) return;
  const SDL_Scancode key = e.key.keysym.scancode;
  const bool down = e.type == SDL_KEYDOWN;
  if (down) impl_->keysHeld.insert(key);
  else impl_->keysHeld.erase(key);
  // Each key is a source of its own, such as "key:40" for Return and "key:14" for K. With both
  // held, letting go of one leaves "Submit" down. The loop runs through the whole table, so a key
  // may feed several buttons.
  for (const auto& b : InputBindings::KeyButtons())
    if (b.key == key) S().state.SetButtonSource(b.button, kKeySource + std::to_string(key), down);
  RefreshKeyboardAxes();
}

// Recomputes both axes from the held keys. Two keys of the same direction count once, and opposite
// ones cancel: A with D gives 1 - 1 = 0, and releasing D then gives -1. The source name is the
// bare "key:", so the prefix clear on focus loss catches it too.
void Input::RefreshKeyboardAxes() {
  for (auto axis : {InputBindings::kHorizontal, InputBindings::kVertical}) {
    float positive = 0, negative = 0;
    for (const auto& k : InputBindings::KeyAxes())
      if (k.axis == axis && impl_->keysHeld.count(k.key)) (k.direction > 0 ? positive : negative) = 1;
    S().state.SetAxisSource(axis, kKeySource, positive - negative, InputState::AxisKind::Device);
  }
}

void Input::OnMouse(const SDL_Event& e) {
  Shared& s = S();
  // Reading motion.which is also right for button events, as SDL lays out both structs alike up to
  // that field.
  if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch: the finger counts
  if (e.type == SDL_MOUSEMOTION) {
    s.mouse = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    if (s.phoneMode) {
      // Move ignores a key with no live contact, so hovering without a pressed button makes no
      // touch.
      s.state.fingers().Move(kMouseTouchKey, s.mouse);
    } else {
      // Window y grows downwards, so yrel is negated to make upward movement positive.
      s.state.AddMouseDelta({static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
      s.state.mousePointer().Move(kMouseTouchKey, s.mouse);
    }
    return;
  }
  if (e.button.button != InputBindings::kMouseFireButton) return;
  s.mouse = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // The mode decides which tracker owns the mouse contact, so it shows up either among the touches
  // or as the separate mouse pointer.
  TouchTracker& tracker = s.phoneMode ? s.state.fingers() : s.state.mousePointer();
  if (down) tracker.Begin(kMouseTouchKey, s.mouse);
  else tracker.End(kMouseTouchKey, s.mouse);
  // In phone mode a click is a touch and must not fire by itself.
  if (!s.phoneMode) s.state.SetButtonSource(InputBindings::kFire1, kMouseSource, down);
}

void Input::OnFinger(const SDL_Event& e) {
  if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of the mouse
  Shared& s = S();
  // Keeps the low 40 bits, since script touches use keys from 2^40 upwards.
  const int64_t key = e.tfinger.fingerId & kFingerKeyMask;
  // SDL gives finger positions as fractions of the window from the top-left. On a 1920x1080 screen
  // (0.25, 0.25) becomes (480, 810).
  const Vector2 position{e.tfinger.x * s.screen.x, (1 - e.tfinger.y) * s.screen.y};
  if (e.type == SDL_FINGERDOWN) s.state.fingers().Begin(key, position);
  else if (e.type == SDL_FINGERMOTION) s.state.fingers().Move(key, position);
  else s.state.fingers().End(key, position);
}

void Input::OnWindow(const SDL_Event& e) {
  Shared& s = S();
  if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    // Keys and fingers lifted while we are away would never report their release.
    impl_->keysHeld.clear();
    // Clearing goes through the normal release path, so held buttons still report their "up" at
    // the next latch. A late key-up event then finds no source and changes nothing. On-screen and
    // scripted sources stay as they are.
    s.state.ClearSourcesWithPrefix(kKeySource);
    s.state.ClearSourcesWithPrefix(kMouseSource);
    s.state.fingers().CancelAll();
    s.state.mousePointer().CancelAll();
  }
}

// Queries -------------------------------------------------------------------------------

float Input::GetAxisRaw(std::string_view name) { return CheckName(name) ? S().state.AxisRaw(name) : 0.0f; }
float Input::GetAxis(std::string_view name) { return CheckName(name) ? S().state.AxisSmoothed(name) : 0.0f; }
bool Input::GetButton(std::string_view name) { return CheckName(name) && S().state.ButtonHeld(name); }
bool Input::GetButtonDown(std::string_view name) { return CheckName(name) && S().state.ButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return CheckName(name) && S().state.ButtonUp(name); }
float Input::GetPlatformAxisRaw(std::string_view name) {
  return CheckName(name) ? S().state.PlatformAxisRaw(name) : 0.0f;
}

int Input::touchCount() { return static_cast<int>(S().state.fingers().touches().size()); }
// The vector is rebuilt by the next LatchPointers, so copy it to keep it past the frame.
const std::vector<Touch>& Input::touches() { return S().state.fingers().touches(); }

Touch Input::GetTouch(int index) {
  const auto& all = touches();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Log::Error("Input: no touch {} (there are {})", index, all.size());
    return {};
  }
  return all[index];
}

// Mouse first, then fingers. The two trackers number their contacts independently, so the mouse
// contact and the first finger could both be 0; kMouseFingerId tells them apart.
std::vector<Touch> Input::pointers() {
  std::vector<Touch> out;
  for (Touch t : S().state.mousePointer().touches()) {
    t.fingerId = kMouseFingerId;
    out.push_back(t);
  }
  const auto& fingers = touches();
  out.insert(out.end(), fingers.begin(), fingers.end());
  return out;
}

bool Input::GetBackKey() { return S().state.ButtonHeld(InputBindings::kBack); }
bool Input::GetBackKeyDown() { return S().state.ButtonDown(InputBindings::kBack); }

// Not latched: this is the position from the latest mouse event.
Vector2 Input::mousePosition() { return S().mouse; }

// Remembers the request even if SDL refuses it or video is not running, so cursorLocked() reports
// what was asked for.
void Input::SetCursorLocked(bool locked) {
  S().cursorLocked = locked;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0)
    Log::Warning("Input: cursor lock unavailable: {}", SDL_GetError());
}

bool Input::cursorLocked() { return S().cursorLocked; }

// Switches the reported platform as well, and that in turn is what onScreenControlsShown looks at.
void Input::SetPhoneMode(bool on) {
  S().phoneMode = on;
  Application::SetPlatform(on ? RuntimePlatform::Android : RuntimePlatform::Editor);
}

bool Input::phoneMode() { return S().phoneMode; }

bool Input::onScreenControlsShown() {
  return Application::Platform() == RuntimePlatform::Android || SDL_GetNumTouchDevices() > 0;
}

Vector2 Input::screenSize() { return S().screen; }

// Non-positive sizes are ignored. With a GL window, the next refresh overwrites the value.
void Input::SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) S().screen = {static_cast<float>(width), static_cast<float>(height)};
}

// On-screen controls and pointer handlers ------------------------------------------------

int Input::NewSourceId() { return S().nextSourceId++; }

void Input::SetOnScreenButton(std::string_view name, int sourceId, bool held) {
  S().state.SetButtonSource(name, OnScreenSource(sourceId), held);
}

// The OnScreen kind keeps the value out of GetPlatformAxisRaw. A value of 0 removes the source.
void Input::SetOnScreenAxis(std::string_view name, int sourceId, float value) {
  S().state.SetAxisSource(name, OnScreenSource(sourceId), value, InputState::AxisKind::OnScreen);
}

// Lets go of all buttons and axes this source holds, without the caller having to name them.
void Input::ReleaseOnScreenSource(int sourceId) {
  S().state.ClearSourcesWithPrefix(OnScreenSource(sourceId));
}

int Input::AddPointerHandler(std::function<void()> handler) {
  S().handlers.emplace_back(S().nextHandlerId, std::move(handler));
  return S().nextHandlerId++;
}

void Input::RemovePointerHandler(int id) {
  std::erase_if(S().handlers, [id](const auto& h) { return h.first == id; });
}

InputScript& Input::Script() { return S().script; }

}  // namespace sky
