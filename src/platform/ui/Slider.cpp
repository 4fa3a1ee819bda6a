/*
 * Keeps a number within a range, draws it as a bar filled from the left, and sets it from the
 * pointer. Creation, SetValue, SetRange and the drag all store the value through Clamped.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/render/Canvas2D.h"

namespace sky {

float Slider::Clamped(float v) const {
  // Sorting the ends lets a reversed range, such as 10 down to 0, still clamp.
  const float lo = std::fmin(minValue_, maxValue_), hi = std::fmax(minValue_, maxValue_);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// Clamped again on reading, since wholeNumbers is public and may change after the value was
// stored.
float Slider::value() const { return Clamped(value_); }
void Slider::SetValue(float v) { value_ = Clamped(v); }

void Slider::SetRange(float lo, float hi) {
  minValue_ = lo;
  maxValue_ = hi;
  value_ = Clamped(value_);
}

float Slider::normalizedValue() const {
  // Equal ends leave no span to divide by, so the bar shows empty.
  return maxValue_ == minValue_ ? 0.0f : Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::OnCreate() { value_ = Clamped(value_); }

PointerRole Slider::pointerRole() const { return interactable ? PointerRole::Receive : Widget::pointerRole(); }

void Slider::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float) {
  canvas.DrawRect(rect, Faded(color, opacity));
  const float fill = normalizedValue();
  if (fill > 0) canvas.DrawRect({rect.x, rect.y, rect.width * fill, rect.height}, Faded(fillColor, opacity));
}

void Slider::OnPointerDown(Vector2 position) { OnPointerDrag(position, true); }

void Slider::OnPointerDrag(Vector2 position, bool) {
  const Rect2D& r = screenRect();
  if (r.width <= 0) return;
  // A press at 150 on a bar from 100 to 300 gives 0.25, so 2.5 in a range of 0 to 10, or 3 with
  // wholeNumbers.
  SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01((position.x - r.x) / r.width)));
}

void Slider::Describe(ComponentType<Slider>& t) {
  t.Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("value", &Slider::value_)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("interactable", &Slider::interactable)
      .Field("color", &Slider::color)
      .Field("fillColor", &Slider::fillColor)
      .Field("raycastTarget", &Slider::raycastTarget);
}

}  // namespace sky
