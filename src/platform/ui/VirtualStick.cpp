/*
 * Converts a pointer position into a deflection of -1 to 1 per axis and passes it to Input under
 * the stick's own source id. Press and drag both go through Follow, then Feed; release and
 * deactivation zero the deflection and release the source.
 */
#include "platform/ui/VirtualStick.h"

#include "platform/app/PlayerSettings.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"

namespace sky {

bool VirtualStick::visible() const { return alwaysShown || Input::onScreenControlsShown(); }

void VirtualStick::Follow(Vector2 position) {
  const Rect2D& r = screenRect();
  const float travel = radius * layoutScale();
  // Guards the divisions below against a zero radius or scale; the previous deflection then stays.
  if (travel <= 0) return;
  const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // With radius 120 and scale 2, travel is 240 pixels: 60 pixels right of centre gives 0.25, and
  // 400 gives 1. The axes are clamped separately, so a diagonal can reach (1, 1).
  deflection_ = {Mathf::Clamp((position.x - centre.x) / travel, -1.0f, 1.0f),
                 Mathf::Clamp((position.y - centre.y) / travel, -1.0f, 1.0f)};
  Feed();
}

void VirtualStick::Feed() {
  if (!source_) source_ = Input::NewSourceId();
  Input::SetOnScreenAxis(horizontalAxis, source_, deflection_.x);
  Input::SetOnScreenAxis(verticalAxis, source_, deflection_.y);
}

void VirtualStick::OnPointerUp(Vector2, bool) {
  // Draw places the knob from this value, so zeroing it recentres the knob.
  deflection_ = {};
  if (source_) Input::ReleaseOnScreenSource(source_);
}

void VirtualStick::OnDeactivate() { OnPointerUp({}, false); }

void VirtualStick::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) {
  opacity *= PlayerSettings::Current().controlOpacity;
  canvas.DrawRect(rect, Faded(color, opacity), picture.texture());
  const float knob = knobSize * scale, travel = radius * scale;
  const float cx = rect.x + rect.width / 2 + deflection_.x * travel;
  const float cy = rect.y + rect.height / 2 + deflection_.y * travel;
  canvas.DrawRect({cx - knob / 2, cy - knob / 2, knob, knob}, Faded(knobColor, opacity), knobPicture.texture());
}

void VirtualStick::Describe(ComponentType<VirtualStick>& t) {
  t.Field("horizontalAxis", &VirtualStick::horizontalAxis)
      .Field("verticalAxis", &VirtualStick::verticalAxis)
      .Field("radius", &VirtualStick::radius)
      .Field("knobSize", &VirtualStick::knobSize)
      .Field("color", &VirtualStick::color)
      .Field("knobColor", &VirtualStick::knobColor)
      .Field("picture", &VirtualStick::picture)
      .Field("knobPicture", &VirtualStick::knobPicture)
      .Field("alwaysShown", &VirtualStick::alwaysShown);
}

}  // namespace sky
