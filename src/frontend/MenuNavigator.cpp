/*
 * Turns axis pushes into focus moves and submit presses into clicks, and draws a ring at the
 * focused button. OnFrame reads both axes through Push, hands each fresh push to Move, and clicks
 * only if the focused button is still in the list from Reachable. That list is rebuilt for each
 * use, because a panel may have opened or a button been disabled since the focus landed. Moving,
 * clicking and drawing share focused_, which may be empty.
 */
#include "frontend/MenuNavigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/render/Canvas2D.h"
#include "platform/scene/Scene.h"
#include "platform/ui/InterfaceSystem.h"

namespace skyswing {
namespace {

sky::Vector2 Center(const sky::Rect2D& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

std::vector<sky::Button*> MenuNavigator::Reachable() {
  sky::InterfaceSystem& ui = scene().System<sky::InterfaceSystem>();
  std::vector<sky::Button*> found;
  for (const auto& entry : ui.Layout()) {
    auto* button = dynamic_cast<sky::Button*>(entry.widget.get());
    if (!button || !button->interactable || !entry.interactable || entry.rect.width <= 0) continue;
    if (std::find(notFocused.begin(), notFocused.end(), button) != notFocused.end()) continue;
    if (ui.HitTest(Center(entry.rect)) == button) found.push_back(button);
  }
  return found;
}

void MenuNavigator::Move(sky::Vector2 direction) {
  const std::vector<sky::Button*> buttons = Reachable();
  if (buttons.empty()) return;
  sky::Button* current = focused_.get();
  // With no focus, or one no longer reachable, the push only places the focus and its direction is
  // ignored. An empty firstSelected is not in the list, so the first reachable button is taken.
  if (!current || std::find(buttons.begin(), buttons.end(), current) == buttons.end()) {
    sky::Button* first = firstSelected.get();
    focused_ = std::find(buttons.begin(), buttons.end(), first) != buttons.end() ? first : buttons.front();
    return;
  }
  const sky::Vector2 from = Center(current->screenRect());
  sky::Button* best = nullptr;
  float bestScore = 0;
  for (sky::Button* b : buttons) {
    const sky::Vector2 d = Center(b->screenRect()) - from;
    const float along = d.x * direction.x + d.y * direction.y;
    // Drops buttons behind, level with or at most one unit ahead of the focus, so a push right
    // cannot land on the button directly above.
    if (b == current || along <= 1) continue;
    const float sideways = std::fabs(d.x * direction.y - d.y * direction.x);
    // Lower is better. For a push right, a button 100 ahead scores 100, while one 60 ahead and 30
    // off the line scores 60 + 2 * 30 = 120 and loses.
    const float score = along + kPerpendicularWeight * sideways;
    if (!best || score < bestScore) best = b, bestScore = score;
  }
  if (best) focused_ = best;
}

int MenuNavigator::Push(const char* axis, int& last) {
  const float v = sky::Input::GetAxisRaw(axis);
  const int now = v > kAxisThreshold ? 1 : v < -kAxisThreshold ? -1 : 0;
  // Reports only changes: a stick held right gives 1 once, then 0 until it is let go and pushed
  // again or crosses to the left.
  const int push = now != last ? now : 0;
  last = now;
  return push;
}

bool MenuNavigator::SubmitPressed() const {
  // A pad's B also feeds "Submit" (the web shot in play); in the menus it goes back.
  if (sky::Input::GetButtonDown(sky::InputBindings::kCancel)) return false;
  return std::any_of(submitButtons.begin(), submitButtons.end(),
                     [](const std::string& b) { return sky::Input::GetButtonDown(b); });
}

bool MenuNavigator::Navigating() const { return !onlyWhileFrozen || sky::Time::timeScale() == 0; }

void MenuNavigator::OnFrame() {
  if (!Navigating()) {
    focused_ = {};
    // With these cleared, a direction still held when navigation resumes counts as a new push.
    lastX_ = lastY_ = 0;
    return;
  }
  const int x = Push("Horizontal", lastX_);
  const int y = Push("Vertical", lastY_);
  if (x != 0) Move({static_cast<float>(x), 0});
  if (y != 0) Move({0, static_cast<float>(y)});
  if (!SubmitPressed()) return;
  const std::vector<sky::Button*> buttons = Reachable();
  sky::Button* current = focused_.get();
  if (current && std::find(buttons.begin(), buttons.end(), current) != buttons.end()) current->Click();
}

void MenuNavigator::Draw(sky::Canvas2D& canvas, const sky::Rect2D&, float opacity, float scale) {
  const sky::Button* b = focused_.get();
  if (!Navigating()) return;
  if (!b || !b->gameObject().activeInHierarchy()) return;
  const sky::Rect2D r = b->screenRect();
  const float w = ringWidth * scale;
  const sky::Color c = Faded(ringColor, opacity);
  // The first two strips reach past the sides by w to fill the corners: a button 200 wide with w
  // at 8 gets strips 216 wide.
  canvas.DrawRect({r.x - w, r.yMax(), r.width + 2 * w, w}, c);
  canvas.DrawRect({r.x - w, r.y - w, r.width + 2 * w, w}, c);
  canvas.DrawRect({r.x - w, r.y, w, r.height}, c);
  canvas.DrawRect({r.xMax(), r.y, w, r.height}, c);
}

void MenuNavigator::Describe(sky::ComponentType<MenuNavigator>& t) {
  t.Field("firstSelected", &MenuNavigator::firstSelected)
      .Field("submitButtons", &MenuNavigator::submitButtons)
      .Field("ringColor", &MenuNavigator::ringColor)
      .Field("ringWidth", &MenuNavigator::ringWidth)
      .Field("onlyWhileFrozen", &MenuNavigator::onlyWhileFrozen)
      .Field("notFocused", &MenuNavigator::notFocused);
}

}  // namespace skyswing
