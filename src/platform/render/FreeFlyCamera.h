#pragma once
// A debug camera for looking around a level on the desktop: the toggle key (F1) takes
// the main camera off whatever drives it and freezes the game (time scale 0); W/S/A/D fly
// along the view, E/Q up and down, Shift flies faster, the arrow keys or a drag with the
// right mouse button turn. The toggle again gives the camera back and restores the time
// scale. It moves the camera in the late update, after the game's own camera code.
//
//   {"type": "FreeFlyCamera", "fields": {"speed": 25}}
#include <set>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

union SDL_Event;

namespace sky {

class FreeFlyCamera : public Component {
 public:
  float speed = 25;              // m/s
  float fastMultiplier = 4;      // with Shift held
  float turnSpeed = 90;          // degrees a second, arrow keys
  float mouseSensitivity = 0.2f; // degrees a pixel of drag

  bool flying() const { return flying_; }
  void Toggle();

  void OnCreate() override;
  void OnDestroyed() override;
  void OnDeactivate() override;
  void OnLateFrame() override;
  static void Describe(ComponentType<FreeFlyCamera>& t) {
    t.Field("speed", &FreeFlyCamera::speed)
        .Field("fastMultiplier", &FreeFlyCamera::fastMultiplier)
        .Field("turnSpeed", &FreeFlyCamera::turnSpeed)
        .Field("mouseSensitivity", &FreeFlyCamera::mouseSensitivity);
  }

 private:
  void OnEvent(const SDL_Event& e);
  bool Held(int scancode) const { return held_.count(scancode) > 0; }
  void Stop();

  bool flying_ = false;
  int listener_ = -1;
  std::set<int> held_;       // scancodes held down
  bool dragging_ = false;
  Vector2 drag_;             // pixels of right-button drag since the last frame
  Vector3 position_;
  float yaw_ = 0, pitch_ = 0;  // degrees
  float savedTimeScale_ = 1;
};

}  // namespace sky
