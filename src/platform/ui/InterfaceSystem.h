#pragma once
// The scene's interface: lays out every canvas's widgets in screen pixels, routes pointer
// presses to them and draws them after the scene.
//
// Presses are routed in frame stage 1, from the input layer's pointer handler, so that
// on-screen controls feed the input of the same frame: a press that begins goes to the
// topmost widget under it that receives presses (a panel in front catches it instead);
// that widget then follows the press until it ends, wherever it goes.
// Draw order is canvas sortingOrder, then hierarchy order (parents under children).
#include <map>
#include <vector>

#include "platform/render/Rect2D.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneSystem.h"

namespace sky {

class Canvas;
class Widget;

class InterfaceSystem : public SceneSystem {
 public:
  struct Entry {
    Handle<Widget> widget;
    Rect2D rect;       // screen pixels
    float opacity;     // product of the interface groups above it
    float scale;       // screen pixels per reference unit
    bool interactable; // no group above it switches presses off
  };

  explicit InterfaceSystem(Scene& scene);
  ~InterfaceSystem() override;

  void RenderInterface() override;

  // Lays the interface out for the current screen and returns it in draw order.
  const std::vector<Entry>& Layout();
  // The widget a press beginning at `position` goes to, or nullptr.
  Widget* HitTest(Vector2 position) const;

 private:
  void HandlePointers();
  void LayoutNode(const SceneObject& node, const Rect2D& parent, float scale, float opacity, bool interactable);
  static Vector2 ScreenSize();

  std::vector<Entry> entries_;
  std::map<int, Handle<Widget>> captures_;  // finger id -> widget following that press
  int handlerId_ = 0;
};

}  // namespace sky
