/*
 * Turns a press on the widget into a held input button, using one input source id per widget to
 * tell Input who holds it.
 */
#include "platform/ui/VirtualButton.h"

#include "platform/app/PlayerSettings.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"

namespace sky {

bool VirtualButton::visible() const { return alwaysShown || Input::onScreenControlsShown(); }

void VirtualButton::OnPointerDown(Vector2) {
  // The id is requested on the first press and kept for later ones; 0 means not yet requested.
  if (!source_) source_ = Input::NewSourceId();
  held_ = true;
  Input::SetOnScreenButton(button, source_, true);
}

void VirtualButton::OnPointerUp(Vector2, bool) {
  held_ = false;
  // Deactivation also comes through here, possibly before a first press, when there is no source
  // to release.
  if (source_) Input::ReleaseOnScreenSource(source_);
}

void VirtualButton::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float) {
  opacity *= PlayerSettings::Current().controlOpacity;
  canvas.DrawRect(rect, Faded(held_ ? pressedColor : color, opacity), picture.texture());
}

void VirtualButton::Describe(ComponentType<VirtualButton>& t) {
  t.Field("button", &VirtualButton::button)
      .Field("color", &VirtualButton::color)
      .Field("pressedColor", &VirtualButton::pressedColor)
      .Field("picture", &VirtualButton::picture)
      .Field("alwaysShown", &VirtualButton::alwaysShown);
}

}  // namespace sky
