#pragma once
// Lets the player arrange a screen's on-screen controls: in edit mode a drag moves the
// control it starts on, Bigger and Smaller resize the one last touched, Reset puts every
// control back where the screen designed it, Done keeps the arrangement (per screen
// aspect ratio, in the settings store). Outside edit mode it places the controls every
// frame from the arrangement and the player's control size, never off screen and never
// one under another, so a rotation or a new resolution cannot hide one.
//
// Put it on a full-screen object of its own canvas, after the controls' canvas (its
// sortingOrder above theirs), with the edit toolbar below it; list the controls' objects.
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/TouchArrangement.h"
#include "platform/ui/Widget.h"

namespace sky {

class Canvas;
class RectTransform;

class TouchLayout : public Widget {
 public:
  static constexpr float kScaleStep = 0.1f;  // per press of Bigger or Smaller
  static constexpr float kMargin = 24;       // reference units kept free at the screen's edges
  static constexpr float kGap = 16;          // reference units kept between two controls

  std::vector<Handle<SceneObject>> controls;  // sticks and buttons, in the order they keep their place
  Handle<SceneObject> toolbar;                // shown while editing
  Color outlineColor{1, 1, 1, 0.9f};
  Color selectedColor{1, 0.54f, 0.12f, 1};

  TouchLayout() { raycastTarget = false; }
  bool editing() const { return editing_; }
  const TouchArrangement& arrangement() const { return arrangement_; }

  // Bound to buttons.
  void StartEditing();
  void StopEditing();  // keeps the arrangement and flushes the store
  void Bigger() { Resize(kScaleStep); }
  void Smaller() { Resize(-kScaleStep); }
  void ResetLayout();

  // The controls' rects (screen pixels) this frame, as Place() leaves them.
  std::vector<Rect2D> PlacedRects() const;
  void Place();

  PointerRole pointerRole() const override { return editing_ ? PointerRole::Receive : PointerRole::None; }
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;
  void OnPointerDown(Vector2 position) override;
  void OnPointerDrag(Vector2 position, bool inside) override;

  void OnFirstFrame() override;
  void OnFrame() override { Place(); }
  void OnDeactivate() override;
  static void Describe(ComponentType<TouchLayout>& t);

 private:
  struct Home {
    Vector2 anchor, pivot, position, size;  // the designed RectTransform (equal anchors)
    float radius = 0, knobSize = 0;         // a stick's, scaled with it
  };
  void CaptureHomes();
  void LoadForScreen();
  Rect2D HomeRect(size_t i, Vector2 screen, float scale) const;
  Rect2D Arranged(size_t i, Vector2 screen, float scale) const;
  void Apply(size_t i, const Rect2D& r, float scale, float sizeFactor);
  void Resize(float step);
  float CanvasScale() const;
  void RaiseControls(bool raise);  // the controls' canvases drawn above the panels while editing

  std::vector<Home> homes_;
  TouchArrangement arrangement_;
  std::string loadedKey_;
  bool editing_ = false;
  int selected_ = -1;
  Vector2 grab_;  // from the pointer to the selected control's centre, pixels
  std::map<Canvas*, int> raised_;  // canvases raised while editing, with their own sortingOrder
};

}  // namespace sky
