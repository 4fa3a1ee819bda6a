#pragma once
// The cross-platform input layer. One Input module runs per engine: it listens to the
// SDL events that the window pumps into PlatformEvents and, in frame stage 1, turns what
// arrived since the last frame into this frame's state, which holds for the whole frame
// (all of its physics steps included). Game code reads it through the static queries.
//
// Per frame: scripted input is applied, touches and pointers get their phases, pointer
// handlers run (the interface: on-screen controls act in the same frame), then buttons
// and axes are latched.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputScript.h"
#include "platform/input/Touch.h"
#include "platform/scene/EngineModule.h"

union SDL_Event;

namespace sky {

class Input : public EngineModule {
 public:
  static constexpr int kMouseFingerId = -1;  // the desktop mouse among the pointers
  static constexpr int kDefaultScreenWidth = 1920;   // pixels, until a window says otherwise
  static constexpr int kDefaultScreenHeight = 1080;

  Input();
  ~Input() override;
  void PollEvents() override;

  // Named axes and buttons. An unknown name reads 0 / false and logs once.
  static float GetAxisRaw(std::string_view name);  // no smoothing, -1..1 (mouse axes: movement)
  static float GetAxis(std::string_view name);     // smoothed toward the raw value
  static bool GetButton(std::string_view name);      // held
  static bool GetButtonDown(std::string_view name);  // pressed this frame
  static bool GetButtonUp(std::string_view name);    // released this frame
  // The platform's own axes: keyboard, controllers and the script, no on-screen controls.
  static float GetPlatformAxisRaw(std::string_view name);

  // Touches (in phone mode the mouse is the first one).
  static int touchCount();
  static Touch GetTouch(int index);  // a zero touch and a log line when out of range
  static const std::vector<Touch>& touches();
  // What the interface listens to: the touches and, on the desktop, the left mouse button.
  static std::vector<Touch> pointers();

  // The back key: Android's back, Escape on the desktop.
  static bool GetBackKey();
  static bool GetBackKeyDown();

  static Vector2 mousePosition();  // pixels from the bottom-left
  static void SetCursorLocked(bool locked);
  static bool cursorLocked();

  // Desktop phone mode: reports Android, the mouse becomes the first touch and the
  // on-screen controls are shown.
  static void SetPhoneMode(bool on);
  static bool phoneMode();
  static bool onScreenControlsShown();

  // The drawable size in pixels of the window that renders, headless or not (kept up to
  // date every frame); without a window, what SetScreenSize gave or the default.
  static Vector2 screenSize();
  static void SetScreenSize(int width, int height);  // for runs without a window

  // On-screen controls feed the named buttons and axes under their own source id.
  static int NewSourceId();
  static void SetOnScreenButton(std::string_view name, int sourceId, bool held);
  static void SetOnScreenAxis(std::string_view name, int sourceId, float value);
  static void ReleaseOnScreenSource(int sourceId);

  // Called in stage 1 after pointers are up to date and before buttons are latched.
  static int AddPointerHandler(std::function<void()> handler);
  static void RemovePointerHandler(int id);

  static InputScript& Script();
  static Input* Current();

 private:
  struct Impl;
  void OnEvent(const SDL_Event& e);
  void OnKey(const SDL_Event& e);
  void OnMouse(const SDL_Event& e);
  void OnFinger(const SDL_Event& e);
  void OnWindow(const SDL_Event& e);
  void RefreshKeyboardAxes();
  void RefreshScreenSize();
  std::unique_ptr<Impl> impl_;
};

}  // namespace sky
