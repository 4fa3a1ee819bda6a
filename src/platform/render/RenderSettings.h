#pragma once
// Scene-wide lighting settings: hemisphere ambient (sky colour on surfaces facing up,
// ground colour on those facing down), linear distance fog and, when skyGradient is on,
// a sky drawn from skyColor overhead down to the fog colour at the horizon, so far
// geometry fades into the sky behind it. The first enabled one in
// the scene applies; a scene without one uses these defaults.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class RenderSettings : public Component {
 public:
  Color ambientSkyColor = Color(0.36f, 0.40f, 0.46f, 1);
  Color ambientGroundColor = Color(0.25f, 0.23f, 0.22f, 1);
  bool fog = true;
  Color fogColor = Color(0.53f, 0.71f, 0.90f, 1);  // the default sky
  float fogStart = 60;   // metres from the camera
  float fogEnd = 400;    // metres; fully fogged beyond
  bool skyGradient = false;  // off: the camera's background colour fills the sky
  Color skyColor = Color(0.357f, 0.561f, 0.851f, 1);  // overhead (#5B8FD9)

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<RenderSettings>& t) {
    t.Field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .Field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("skyGradient", &RenderSettings::skyGradient)
        .Field("skyColor", &RenderSettings::skyColor);
  }
};

}  // namespace sky
