#pragma once
// Base of every drawn interface element. The interface system lays widgets out each
// frame (screenRect), routes pointer presses to them and asks them to draw.
#include "platform/core/Math.h"
#include "platform/render/Rect2D.h"
#include "platform/scene/Component.h"

namespace sky {

class Canvas2D;

// How a widget takes part in press routing.
enum class PointerRole {
  None,     // presses pass through (text)
  Block,    // catches presses and does nothing with them (a panel in front)
  Receive,  // gets the press (buttons, sliders, on-screen controls)
};

class Widget : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // whether a panel or image stops presses from reaching what is behind

  virtual PointerRole pointerRole() const { return raycastTarget ? PointerRole::Block : PointerRole::None; }
  virtual bool visible() const { return true; }
  virtual void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) = 0;

  // A press that began on this widget, followed until it ends.
  virtual void OnPointerDown(Vector2 /*position*/) {}
  virtual void OnPointerDrag(Vector2 /*position*/, bool /*inside*/) {}
  virtual void OnPointerUp(Vector2 /*position*/, bool /*inside*/) {}

  // The last layout's result, in screen pixels from the bottom-left.
  const Rect2D& screenRect() const { return screenRect_; }
  float layoutScale() const { return layoutScale_; }
  void SetLayout(const Rect2D& rect, float scale) {
    screenRect_ = rect;
    layoutScale_ = scale;
  }

 protected:
  static Color Faded(Color c, float opacity) {
    c.a *= opacity;
    return c;
  }

 private:
  Rect2D screenRect_;
  float layoutScale_ = 1;
};

}  // namespace sky
