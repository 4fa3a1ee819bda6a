/*
 * Works out the canvas scale and requests the scene's InterfaceSystem on creation.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/ui/InterfaceSystem.h"

namespace sky {

float Canvas::ScaleFactor(Vector2 screen) const {
  if (screen.x <= 0 || screen.y <= 0) return 1;
  // A 3840 x 1080 screen gives 1 and 0; at a match of 0.5 the scale is 2 to the power 0.5, about
  // 1.41.
  const float byWidth = std::log2(screen.x / kReferenceWidth);
  const float byHeight = std::log2(screen.y / kReferenceHeight);
  return std::exp2(Mathf::LerpUnclamped(byWidth, byHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

void Canvas::OnCreate() { scene().System<InterfaceSystem>(); }

void Canvas::Describe(ComponentType<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::sortingOrder).Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace sky
