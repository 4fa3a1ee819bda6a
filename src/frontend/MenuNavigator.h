#pragma once
// Moves a focus across a screen's buttons with the arrows or a stick and clicks the
// focused one with Enter or a pad button, so the menus play without a mouse or a finger.
// Only buttons a press at their centre would reach take the focus (a panel in front
// keeps the ones behind it out). It draws a ring around the focused button, so put it
// last under the canvas.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widget.h"

namespace skyswing {

class MenuNavigator : public sky::Widget {
 public:
  static constexpr float kAxisThreshold = 0.5f;   // stick travel that counts as a push
  static constexpr float kPerpendicularWeight = 2; // how much sideways offset counts against a candidate

  sky::Handle<sky::Button> firstSelected;  // focused on the first push; else the first reachable button
  std::vector<std::string> submitButtons{"Submit", "Jump"};
  sky::Color ringColor{1, 1, 1, 0.95f};
  float ringWidth = 8;  // reference units
  // In a level the stick and A belong to the hero: navigate only while a panel freezes the game.
  bool onlyWhileFrozen = false;
  // Buttons the focus never takes: a level's pause button, which means nothing while the
  // game is frozen, and which Enter or A would otherwise press when a frozen game shows no
  // panel (a tutorial message that asks for a jump).
  std::vector<sky::Handle<sky::Button>> notFocused;

  MenuNavigator() { raycastTarget = false; }
  sky::PointerRole pointerRole() const override { return sky::PointerRole::None; }
  void OnFrame() override;
  void Draw(sky::Canvas2D& canvas, const sky::Rect2D& rect, float opacity, float scale) override;

  sky::Button* focused() const { return focused_.get(); }
  // Moves the focus one step in a screen direction (x right, y up); public for tests.
  void Move(sky::Vector2 direction);

  static void Describe(sky::ComponentType<MenuNavigator>& t);

 private:
  std::vector<sky::Button*> Reachable();
  int Push(const char* axis, int& last);
  bool SubmitPressed() const;
  bool Navigating() const;

  sky::Handle<sky::Button> focused_;
  int lastX_ = 0;
  int lastY_ = 0;
};

}  // namespace skyswing
