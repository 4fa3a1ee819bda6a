/*
 * Lets the user steer the scene's main camera while game time stands still. SDL events arrive
 * between frames and only update the held keys and the summed mouse drag; OnLateFrame turns that
 * state into a new pose. Toggle takes the starting pose from the camera and saves the time scale,
 * which Stop puts back.
 */
#include "platform/render/FreeFlyCamera.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/PlatformEvents.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace sky {
namespace {
constexpr int kToggleKey = SDL_SCANCODE_F1;
constexpr float kPitchLimit = 89;  // degrees up or down
}  // namespace

void FreeFlyCamera::OnCreate() {
  listener_ = PlatformEvents::AddListener([this](const SDL_Event& e) { OnEvent(e); });
}

// The listener captures this, so it must be removed before the object goes away.
void FreeFlyCamera::OnDestroyed() {
  Stop();
  if (listener_ >= 0) PlatformEvents::RemoveListener(listener_);
  listener_ = -1;
}

void FreeFlyCamera::OnDeactivate() {
  Stop();
  // OnEvent ignores key releases while inactive, so a key kept here would seem held for ever.
  held_.clear();
}

void FreeFlyCamera::OnEvent(const SDL_Event& e) {
  if (!isActiveAndEnabled()) return;
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    const int key = e.key.keysym.scancode;
    if (e.type == SDL_KEYDOWN) {
      // A held key sends repeated key-down events, which would flip the mode on and off.
      if (key == kToggleKey && !e.key.repeat) Toggle();
      held_.insert(key);
    } else {
      held_.erase(key);
    }
  } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    if (e.button.button == SDL_BUTTON_RIGHT) dragging_ = e.type == SDL_MOUSEBUTTONDOWN;
  } else if (e.type == SDL_MOUSEMOTION && dragging_) {
    drag_ += Vector2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
  }
}

void FreeFlyCamera::Toggle() {
  if (flying_) {
    Stop();
    return;
  }
  Camera* camera = Camera::main();
  if (!camera) {
    Log::Info("free-fly camera: the scene has no main camera");
    return;
  }
  flying_ = true;
  position_ = camera->transform().position();
  const Vector3 f = camera->transform().forward();
  yaw_ = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  // A forward y of 0.5 gives pitch -30, so negative pitch looks up.
  pitch_ = -std::asin(Mathf::Clamp(f.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  savedTimeScale_ = Time::timeScale();
  Time::SetTimeScale(0);
  Log::Info("free-fly camera on");
}

void FreeFlyCamera::Stop() {
  // Both OnDeactivate and OnDestroyed call this; a second restore could overwrite a time scale set
  // since.
  if (!flying_) return;
  flying_ = false;
  Time::SetTimeScale(savedTimeScale_);
  Log::Info("free-fly camera off");
}

void FreeFlyCamera::OnLateFrame() {
  if (!flying_) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  // Scaled time stands still while flying, so movement needs the unscaled step.
  const float dt = Time::unscaledDeltaTime();
  const float turn = turnSpeed * dt;
  yaw_ += (Held(SDL_SCANCODE_RIGHT) - Held(SDL_SCANCODE_LEFT)) * turn + drag_.x * mouseSensitivity;
  pitch_ += (Held(SDL_SCANCODE_DOWN) - Held(SDL_SCANCODE_UP)) * turn + drag_.y * mouseSensitivity;
  pitch_ = Mathf::Clamp(pitch_, -kPitchLimit, kPitchLimit);
  drag_ = {};
  const Quaternion rotation = Quaternion::Euler(pitch_, yaw_, 0);
  const Vector3 move = rotation * Vector3::Forward() * static_cast<float>(Held(SDL_SCANCODE_W) - Held(SDL_SCANCODE_S)) +
                       rotation * Vector3::Right() * static_cast<float>(Held(SDL_SCANCODE_D) - Held(SDL_SCANCODE_A)) +
                       Vector3::Up() * static_cast<float>(Held(SDL_SCANCODE_E) - Held(SDL_SCANCODE_Q));
  const bool fast = Held(SDL_SCANCODE_LSHIFT) || Held(SDL_SCANCODE_RSHIFT);
  // With the default speeds and Shift, a 0.02 s frame moves 25 * 4 * 0.02 = 2 m.
  position_ += move * (speed * (fast ? fastMultiplier : 1.0f) * dt);
  camera->transform().SetPositionAndRotation(position_, rotation);
}

}  // namespace sky
