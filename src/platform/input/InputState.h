#pragma once
// The input layer's running state, independent of SDL: named buttons and axes fed by any
// number of sources (a key, a controller button, an on-screen control, the script), the
// touches and the mouse pointer. Sources change at any time; Latch* turn what arrived
// into the values that hold for one whole frame.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/input/TouchTracker.h"

namespace sky {

class InputState {
 public:
  // Where an axis value comes from. The platform's own axes see only devices.
  enum class AxisKind { Device, OnScreen };

  InputState();

  void SetButtonSource(std::string_view button, const std::string& source, bool held);
  void SetAxisSource(std::string_view axis, const std::string& source, float value, AxisKind kind);
  void ClearSourcesWithPrefix(const std::string& prefix);
  void AddMouseDelta(Vector2 pixels);

  TouchTracker& fingers() { return fingers_; }
  TouchTracker& mousePointer() { return mousePointer_; }

  void LatchPointers();
  void LatchButtonsAndAxes(float unscaledSeconds);

  bool Knows(std::string_view name) const;
  bool ButtonHeld(std::string_view name) const;
  bool ButtonDown(std::string_view name) const;
  bool ButtonUp(std::string_view name) const;
  float AxisRaw(std::string_view name) const;
  float AxisSmoothed(std::string_view name) const;
  float PlatformAxisRaw(std::string_view name) const;

 private:
  struct Button {
    std::set<std::string, std::less<>> sources;
    bool pendingDown = false, pendingUp = false;
    bool held = false, down = false, up = false;
  };
  struct AxisSource {
    float value;
    AxisKind kind;
  };
  struct Axis {
    std::map<std::string, AxisSource, std::less<>> sources;
    float raw = 0, smoothed = 0, platformRaw = 0;
  };
  void LatchAxis(const std::string& name, Axis& axis, float unscaledSeconds);

  std::map<std::string, Button, std::less<>> buttons_;
  std::map<std::string, Axis, std::less<>> axes_;
  Vector2 mouseDelta_;
  TouchTracker fingers_;
  TouchTracker mousePointer_;
};

}  // namespace sky
