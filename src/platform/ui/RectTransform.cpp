/*
 * Turns anchors, pivot, offset and size into a pixel rectangle: the anchors cut a span out of the
 * parent, and the scaled reference units are added to it.
 */
#include "platform/ui/RectTransform.h"

namespace sky {

Rect2D RectTransform::Compute(const Rect2D& parent, float scale) const {
  const float left = parent.x + parent.width * anchorMin.x;
  const float bottom = parent.y + parent.height * anchorMin.y;
  const float spanX = parent.width * (anchorMax.x - anchorMin.x);
  const float spanY = parent.height * (anchorMax.y - anchorMin.y);
  // With anchors 0 and 1 across a 1920 pixel parent, sizeDelta.x -100, a centred pivot and scale
  // 1, the width is 1820 and x is 960 - 910 = 50.
  const float width = spanX + sizeDelta.x * scale;
  const float height = spanY + sizeDelta.y * scale;
  // The pivot lands on the point of the anchor span that matches it, moved by the offset.
  const float pivotX = left + spanX * pivot.x + anchoredPosition.x * scale;
  const float pivotY = bottom + spanY * pivot.y + anchoredPosition.y * scale;
  return Rect2D{pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

void RectTransform::Describe(ComponentType<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace sky
