#pragma once
// A short buzz of the phone when one of the player's strikes lands, if the player wants
// it (the settings' vibration on hit). The desktop has no vibrator: there it does nothing.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class HitVibration : public sky::Component {
 public:
  int milliseconds = 40;  // length of the buzz

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override { OnDeactivate(); }
  void Buzz();

  static void Describe(sky::ComponentType<HitVibration>& t) { t.Field("milliseconds", &HitVibration::milliseconds); }

 private:
  int subscription_ = 0;
};

}  // namespace skyswing
