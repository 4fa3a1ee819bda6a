#pragma once
// The root of an interface: the widgets on its object and below it are laid out in the
// 1920 x 1080 reference resolution, scaled to the screen, and drawn after the scene.
// Canvases draw in sortingOrder (then scene order); later ones are on top.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1920;   // reference units
  static constexpr float kReferenceHeight = 1080;

  int sortingOrder = 0;
  // 0 scales with the screen's width, 1 with its height, between them a blend (in log space).
  float matchWidthOrHeight = 0.5f;

  float ScaleFactor(Vector2 screenPixels) const;  // screen pixels per reference unit

  void OnCreate() override;
  static void Describe(ComponentType<Canvas>& t);
};

}  // namespace sky
