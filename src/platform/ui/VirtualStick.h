#pragma once
// An on-screen stick: a press on its area is followed, and the distance from the area's
// centre, per axis over `radius`, feeds the named axes (-1..1 each, as keys would give:
// pushed fully right reads like the right-arrow key). Released, it reads 0. Shown on
// touch devices and in phone mode, or always with alwaysShown.
#include <string>

#include "platform/scene/TypeInfo.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Widget.h"

namespace sky {

class VirtualStick : public Widget {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 120;    // reference units of travel for a full deflection
  float knobSize = 100;  // reference units
  Color knobColor{1, 1, 1, 0.8f};
  Picture picture;
  Picture knobPicture;
  bool alwaysShown = false;

  Vector2 deflection() const { return deflection_; }

  VirtualStick() { color = Color(1, 1, 1, 0.35f); }
  bool visible() const override;
  PointerRole pointerRole() const override { return PointerRole::Receive; }
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;
  void OnPointerDown(Vector2 position) override { Follow(position); }
  void OnPointerDrag(Vector2 position, bool) override { Follow(position); }
  void OnPointerUp(Vector2 position, bool inside) override;
  void OnDeactivate() override;
  static void Describe(ComponentType<VirtualStick>& t);

 private:
  void Follow(Vector2 position);
  void Feed();
  int source_ = 0;
  Vector2 deflection_;
};

}  // namespace sky
