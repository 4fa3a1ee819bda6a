#pragma once
// A rectangle of colour, or of a picture tinted by the colour. A panel in front catches
// presses (raycastTarget), so a dialogue keeps them from the controls behind it.
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Widget.h"

namespace sky {

class Panel : public Widget {
 public:
  Picture picture;

  void OnCreate() override;
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;
  static void Describe(ComponentType<Panel>& t);
};

}  // namespace sky
