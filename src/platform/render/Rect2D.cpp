/*
 * Overlaps two rectangles by taking the larger lower edges and the smaller upper ones; touching
 * edges count as apart.
 */
#include "platform/render/Rect2D.h"

#include <algorithm>

namespace sky {

Rect2D Rect2D::Intersect(const Rect2D& a, const Rect2D& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace sky
