#pragma once
// Where a widget sits inside its parent's rectangle. Anchors are fractions of the parent
// (0..1, from its bottom-left); offsets and sizes are in reference units of the 1920 x
// 1080 interface, scaled with the screen. With both anchors equal the widget has a fixed
// size; with anchors apart it stretches with its parent by sizeDelta more (or less).
// An object without a RectTransform fills its parent's rectangle.
#include "platform/core/Math.h"
#include "platform/render/Rect2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};       // the point of the widget placed at anchoredPosition
  Vector2 anchoredPosition;        // reference units from the anchors' reference point
  Vector2 sizeDelta{100, 100};     // reference units added to the anchors' span

  // The widget's rectangle in screen pixels; `scale` is screen pixels per reference unit.
  Rect2D Compute(const Rect2D& parent, float scale) const;

  static void Describe(ComponentType<RectTransform>& t);
};

}  // namespace sky
