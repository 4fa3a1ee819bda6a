/*
 * Holds one subscription to the static hit event while the component is active; subscription_
 * stays 0 without one, which blocks a second subscription and turns a repeated deactivation into a
 * no-op.
 */
#include "combat/HitVibration.h"

#include "combat/Health.h"
#include "platform/app/Application.h"
#include "platform/app/PlayerSettings.h"

namespace skyswing {

void HitVibration::OnActivate() {
  if (subscription_ == 0) subscription_ = Health::OnHit.Subscribe([this](float) { Buzz(); });
}

void HitVibration::OnDeactivate() {
  if (subscription_ == 0) return;
  Health::OnHit.Unsubscribe(subscription_);
  subscription_ = 0;
}

void HitVibration::Buzz() {
  if (sky::PlayerSettings::Current().vibrateOnHit) sky::Application::Vibrate(milliseconds);
}

}  // namespace skyswing
