#pragma once
// An on-screen button that holds a named input button ("Jump", "Fire1", ...) while a
// press that began on it lasts. Shown on touch devices and in phone mode, or always
// with alwaysShown.
#include <string>

#include "platform/scene/TypeInfo.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Widget.h"

namespace sky {

class VirtualButton : public Widget {
 public:
  std::string button = "Jump";
  Color pressedColor{1, 1, 1, 0.8f};
  Picture picture;
  bool alwaysShown = false;

  bool held() const { return held_; }

  VirtualButton() { color = Color(1, 1, 1, 0.4f); }
  bool visible() const override;
  PointerRole pointerRole() const override { return PointerRole::Receive; }
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;
  void OnPointerDown(Vector2 position) override;
  void OnPointerUp(Vector2 position, bool inside) override;
  void OnDeactivate() override { OnPointerUp({}, false); }
  static void Describe(ComponentType<VirtualButton>& t);

 private:
  int source_ = 0;
  bool held_ = false;
};

}  // namespace sky
