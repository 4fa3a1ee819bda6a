#pragma once
// A picture (or plain colour) that can be shown partly: the fill amount (0..1) keeps the
// left part of it, as a progress or health bar does. Registered as "Image".
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Widget.h"

namespace sky {

class ImageWidget : public Widget {
 public:
  Picture picture;

  float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
  void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

  ImageWidget() { raycastTarget = false; }
  void OnCreate() override;
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;
  static void Describe(ComponentType<ImageWidget>& t);

 private:
  float fillAmount_ = 1;
};

}  // namespace sky
