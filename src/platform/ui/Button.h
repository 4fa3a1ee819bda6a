#pragma once
// A pressable widget. A press that starts on it and is released inside it clicks it:
// every binding of onClick runs in order, then the listeners added by code. While not
// interactable it ignores presses and shows its disabled colour.
#include <functional>
#include <vector>

#include "platform/scene/TypeInfo.h"
#include "platform/ui/ButtonBinding.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Widget.h"

namespace sky {

class Button : public Widget {
 public:
  bool interactable = true;
  Picture picture;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::vector<ButtonBinding> onClick;

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void Click();  // what a completed press does
  bool pressed() const { return pressed_; }

  void OnCreate() override;
  void OnDeactivate() override { pressed_ = false; }
  PointerRole pointerRole() const override { return interactable ? PointerRole::Receive : PointerRole::None; }
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;
  void OnPointerDown(Vector2 position) override;
  void OnPointerDrag(Vector2, bool inside) override { pressedInside_ = inside; }
  void OnPointerUp(Vector2 position, bool inside) override;
  static void Describe(ComponentType<Button>& t);

 private:
  std::vector<std::function<void()>> listeners_;
  std::vector<bool> valid_;  // per binding, checked once the scene is built
  bool pressed_ = false;
  bool pressedInside_ = false;
};

}  // namespace sky
