#pragma once
// A bar showing a value within minValue..maxValue (a health bar, a loading bar); the value
// always stays in that range. When interactable, dragging along it sets the value.
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Widget.h"

namespace sky {

class Slider : public Widget {
 public:
  Color fillColor{0.2f, 0.8f, 0.3f, 1};
  bool interactable = false;
  bool wholeNumbers = false;

  float value() const;
  void SetValue(float value);
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetRange(float minValue, float maxValue);
  float normalizedValue() const;

  Slider() { color = Color(0.15f, 0.15f, 0.15f, 0.8f); }
  void OnCreate() override;
  PointerRole pointerRole() const override;
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;
  void OnPointerDown(Vector2 position) override;
  void OnPointerDrag(Vector2 position, bool inside) override;
  static void Describe(ComponentType<Slider>& t);

 private:
  float Clamped(float v) const;
  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
};

}  // namespace sky
