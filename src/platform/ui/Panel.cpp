/*
 * Draws the panel as a single rectangle in its faded colour with the picture as texture, and warns
 * once, at creation, when a named picture has no pixels.
 */
#include "platform/ui/Panel.h"

#include "platform/core/Log.h"
#include "platform/render/Canvas2D.h"
#include "platform/scene/Scene.h"

namespace sky {

void Panel::OnCreate() {
  if (!picture && !picture.path().empty())
    Log::Warning("Panel on '{}': picture '{}' did not load; drawn as plain colour", gameObject().Path(), picture.path());
}

void Panel::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float) {
  canvas.DrawRect(rect, Faded(color, opacity), picture.texture());
}

void Panel::Describe(ComponentType<Panel>& t) {
  t.Field("color", &Panel::color).Field("picture", &Panel::picture).Field("raycastTarget", &Panel::raycastTarget);
}

}  // namespace sky
