#pragma once
// The sun: a directional light shining along its object's forward. The scene uses the
// first enabled one; without any, a default sun shines down at 50 degrees.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class Light : public Component {
 public:
  Color color = Color(1.0f, 0.96f, 0.88f, 1);
  float intensity = 0.8f;

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity);
  }
};

}  // namespace sky
