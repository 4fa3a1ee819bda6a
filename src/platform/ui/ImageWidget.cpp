/*
 * Draws one rectangle in the widget's colour and picture, cut off on the right by the fill amount.
 */
#include "platform/ui/ImageWidget.h"

#include "platform/core/Log.h"
#include "platform/render/Canvas2D.h"
#include "platform/scene/Scene.h"

namespace sky {

void ImageWidget::OnCreate() {
  fillAmount_ = Mathf::Clamp01(fillAmount_);  // a scene file may hold any number
  if (!picture && !picture.path().empty())
    Log::Warning("Image on '{}': picture '{}' did not load; drawn as plain colour", gameObject().Path(), picture.path());
}

void ImageWidget::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float) {
  const float fill = fillAmount();
  if (fill <= 0) return;
  // The screen rectangle and the texture rectangle shrink by the same fraction, so the picture is
  // cropped and not squeezed: at fill 0.25 a 200 px wide image draws 50 px showing its left
  // quarter.
  canvas.DrawRect({rect.x, rect.y, rect.width * fill, rect.height}, Faded(color, opacity), picture.texture(),
                  {0, 0, fill, 1});
}

void ImageWidget::Describe(ComponentType<ImageWidget>& t) {
  t.Field("color", &ImageWidget::color)
      .Field("picture", &ImageWidget::picture)
      .Field("fillAmount", &ImageWidget::fillAmount_)
      .Field("raycastTarget", &ImageWidget::raycastTarget);
}

}  // namespace sky
