#pragma once
// A rectangle in window pixels. Every 2D coordinate of the render layer (the 2D canvas,
// WorldToScreenPoint, ScreenPointToRay) counts from the bottom-left corner of the
// window, x to the right and y up, the same as touch positions.
#include "platform/core/Math.h"

namespace sky {

struct Rect2D {
  float x = 0, y = 0;           // bottom-left corner
  float width = 0, height = 0;
  bool operator==(const Rect2D&) const = default;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  static Rect2D Intersect(const Rect2D& a, const Rect2D& b);  // empty (zero size) when apart
};

}  // namespace sky
