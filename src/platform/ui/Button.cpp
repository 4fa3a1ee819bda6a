/*
 * Draws a tinted picture and turns pointer events into clicks. The pointer methods track the press
 * in two flags that Draw also reads, and a release inside leads to Click. OnCreate checks the
 * bindings once, so that Click can skip the broken ones.
 */
#include "platform/ui/Button.h"

#include "platform/core/Log.h"
#include "platform/render/Canvas2D.h"
#include "platform/scene/Scene.h"

namespace sky {

void Button::OnCreate() {
  // Creation comes after every object of the scene exists, so targets can be checked.
  valid_.clear();
  for (size_t i = 0; i < onClick.size(); ++i) {
    const std::string problem = onClick[i].Problem();
    // Entry i belongs to onClick[i], so bindings added later must go at the end to keep the
    // results matched.
    valid_.push_back(problem.empty());
    if (!problem.empty())
      Log::Error("{}: button '{}': onClick[{}] '{}' cannot run: {}; the binding is ignored",
                 scene().file().empty() ? scene().name() : scene().file(), gameObject().Path(), i,
                 onClick[i].operation, problem);
  }
}

// Does not look at interactable; OnPointerUp and BackKeyPanels::Back test it before calling.
void Button::Click() {
  // Bindings added by code after creation have not been checked: check them now.
  for (size_t i = 0; i < onClick.size(); ++i)
    if (i < valid_.size() ? valid_[i] : onClick[i].Problem().empty()) onClick[i].Call();
  const auto listeners = listeners_;  // a listener may add listeners
  for (const auto& l : listeners) l();
}

void Button::OnPointerDown(Vector2) {
  pressed_ = true;
  pressedInside_ = true;
}

void Button::OnPointerUp(Vector2, bool inside) {
  // OnDeactivate clears pressed_, so a button hidden during a press does not click on release. The
  // flags are reset before Click, so handlers see pressed() as false.
  const bool wasPressed = pressed_;
  pressed_ = pressedInside_ = false;
  if (wasPressed && inside && interactable) Click();
}

void Button::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float) {
  // Disabled wins over pressed. The tint multiplies each channel: alpha 0.8 with a disabled alpha
  // of 0.5 gives 0.4 before fading.
  const Color tint = !interactable ? disabledColor : (pressed_ && pressedInside_) ? pressedColor : normalColor;
  const Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  canvas.DrawRect(rect, Faded(c, opacity), picture.texture());
}

void Button::Describe(ComponentType<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("color", &Button::color)
      .Field("picture", &Button::picture)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("onClick", &Button::onClick);
  t.Operation("Click", &Button::Click);
}

}  // namespace sky
