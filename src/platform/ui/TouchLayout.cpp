/*
 * Lets the player move and resize the on-screen controls, and places them on the current screen.
 * The designed transforms are captured once, on the first frame; from then on each placement is
 * computed from those homes, the stored arrangement and the player's control size, separated, and
 * written back into the transforms. Pointer events and the resize step change the arrangement and
 * place again. Ending the edit mode saves it. homes_, controls and the placed rectangles share one
 * index.
 */
#include "platform/ui/TouchLayout.h"

#include "platform/app/PlayerSettings.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VirtualStick.h"

namespace sky {
namespace {

constexpr float kOutlineWidth = 6;  // reference units

Vector2 Centre(const Rect2D& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

float TouchLayout::CanvasScale() const {
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  return canvas ? canvas->ScaleFactor(Input::screenSize()) : 1.0f;
}

// Must run before the first Apply, which overwrites these transforms; captured later, the homes
// would already contain the player's changes. A null control still gets an entry, so the indices
// keep matching.
void TouchLayout::CaptureHomes() {
  homes_.clear();
  for (const auto& c : controls) {
    Home h;
    if (const RectTransform* rt = c ? c->GetComponent<RectTransform>() : nullptr) {
      // Only anchorMin is kept, so a control with separate anchors loses its stretch and sizeDelta
      // alone is its size.
      h = {rt->anchorMin, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
      if (rt->anchorMin.x != rt->anchorMax.x || rt->anchorMin.y != rt->anchorMax.y)
        Log::Warning("TouchLayout: '{}' stretches with the screen; it is placed at its designed size", c->Path());
    }
    if (const VirtualStick* stick = c ? c->GetComponent<VirtualStick>() : nullptr) {
      h.radius = stick->radius;
      h.knobSize = stick->knobSize;
    }
    homes_.push_back(h);
  }
}

void TouchLayout::OnFirstFrame() {
  CaptureHomes();
  LoadForScreen();
  // The toolbar belongs to the edit mode, so it starts hidden whatever the scene says.
  if (toolbar) toolbar->SetActive(false);
  Place();
}

void TouchLayout::LoadForScreen() {
  const std::string key = TouchArrangement::KeyFor(Input::screenSize());
  // A change of resolution at the same aspect ratio keeps the arrangement in memory, with edits
  // not saved yet; a new ratio replaces it with the stored one.
  if (key == loadedKey_) return;
  arrangement_.Load(SettingsStore::Instance(), Input::screenSize());
  loadedKey_ = key;
}

Rect2D TouchLayout::HomeRect(size_t i, Vector2 screen, float scale) const {
  const Home& h = homes_[i];
  const Vector2 size{h.size.x * scale, h.size.y * scale};
  // The same sum as in RectTransform::Compute, with the whole screen as parent. On 960 x 540 at
  // scale 0.5, anchor (1, 0), position (-200, 150), size 200 x 200 and a centred pivot give the
  // centre (860, 75) and the rectangle 810, 25, 100, 100.
  const Vector2 at{screen.x * h.anchor.x + h.position.x * scale, screen.y * h.anchor.y + h.position.y * scale};
  return {at.x - size.x * h.pivot.x, at.y - size.y * h.pivot.y, size.x, size.y};
}

// The control's rect before it is kept on screen and apart: where the player put it (or
// where the screen designed it), at the player's control size.
Rect2D TouchLayout::Arranged(size_t i, Vector2 screen, float scale) const {
  const Rect2D home = HomeRect(i, screen, scale);
  Vector2 centre = Centre(home);
  float factor = PlayerSettings::Current().controlSize;
  if (auto p = controls[i] ? arrangement_.Find(controls[i]->name()) : std::nullopt) {
    centre = {p->centre.x * screen.x, p->centre.y * screen.y};
    // The two factors multiply: a control size of 1.2 and an own scale of 1.5 make the control 1.8
    // times its designed size, growing around its centre.
    factor *= p->scale;
  }
  const Vector2 size{home.width * factor, home.height * factor};
  return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

std::vector<Rect2D> TouchLayout::PlacedRects() const {
  const Vector2 screen = Input::screenSize();
  const float scale = CanvasScale();
  std::vector<Rect2D> rects;
  for (size_t i = 0; i < homes_.size(); ++i) rects.push_back(Arranged(i, screen, scale));
  // Margin and gap are reference units, so they are scaled to pixels like the controls.
  TouchArrangement::Separate(rects, screen, kMargin * scale, kGap * scale);
  return rects;
}

void TouchLayout::Apply(size_t i, const Rect2D& r, float scale, float sizeFactor) {
  SceneObject* c = controls[i].get();
  RectTransform* rt = c ? c->GetComponent<RectTransform>() : nullptr;
  if (!rt || scale <= 0) return;
  // With both anchors at the parent's bottom-left corner, the position is simply the centre in
  // reference units. This matches the screen as long as the control's parent rectangle starts at
  // the screen's corner.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  const Vector2 centre = Centre(r);
  // Divided by the scale because Compute multiplies by it again when the widget is laid out.
  rt->anchoredPosition = {centre.x / scale, centre.y / scale};
  rt->sizeDelta = {r.width / scale, r.height / scale};
  if (VirtualStick* stick = c->GetComponent<VirtualStick>()) {
    // Taken from the home values, not the current ones, so that placing repeatedly does not
    // compound the factor.
    stick->radius = homes_[i].radius * sizeFactor;
    stick->knobSize = homes_[i].knobSize * sizeFactor;
  }
}

void TouchLayout::Place() {
  if (homes_.size() != controls.size()) return;  // before the first frame
  LoadForScreen();
  const float scale = CanvasScale();
  const std::vector<Rect2D> rects = PlacedRects();
  for (size_t i = 0; i < rects.size(); ++i) {
    const float designedWidth = homes_[i].size.x * scale;
    // Measured on the final rectangle, so a stick shrunk to fit the screen gets a smaller radius
    // and knob too. A designed width of 0 has no ratio and counts as 1.
    Apply(i, rects[i], scale, designedWidth > 0 ? rects[i].width / designedWidth : 1);
  }
}

void TouchLayout::RaiseControls(bool raise) {
  const Canvas* own = gameObject().GetComponentInParent<Canvas>();
  for (const auto& c : controls) {
    Canvas* canvas = c ? c->GetComponentInParent<Canvas>() : nullptr;
    if (!canvas || canvas == own) continue;
    // Several controls can share a canvas; its order is recorded only the first time, or the
    // raised value would replace the original that is restored at the end.
    if (raise && !raised_.count(canvas)) {
      raised_[canvas] = canvas->sortingOrder;
      // Just under the toolbar: above the panels that opened the edit mode.
      canvas->sortingOrder = own ? own->sortingOrder - 1 : canvas->sortingOrder;
    }
  }
  if (raise) return;
  for (auto& [canvas, order] : raised_) canvas->sortingOrder = order;
  raised_.clear();
}

void TouchLayout::StartEditing() {
  editing_ = true;
  selected_ = -1;
  if (toolbar) toolbar->SetActive(true);
  RaiseControls(true);
}

void TouchLayout::StopEditing() {
  editing_ = false;
  if (toolbar) toolbar->SetActive(false);
  RaiseControls(false);
  // Saved under the key of the screen as it is now; after ResetLayout the arrangement is empty,
  // and Save deletes the key instead.
  arrangement_.Save(SettingsStore::Instance(), Input::screenSize());
  SettingsStore::Instance().Flush();
}

void TouchLayout::OnDeactivate() {
  // Closing the screen in the middle of editing still saves the arrangement and puts the canvas
  // orders back.
  if (editing_) StopEditing();
}

void TouchLayout::ResetLayout() {
  // The settings keep the old layout until StopEditing saves.
  arrangement_.Clear();
  selected_ = -1;
  Place();
}

void TouchLayout::Resize(float step) {
  if (selected_ < 0 || !controls[selected_]) return;
  const std::string& name = controls[selected_]->name();
  TouchArrangement::Placement p;
  const Rect2D placed = PlacedRects()[selected_];
  const Vector2 screen = Input::screenSize();
  // Takes the centre from where the control is shown, after separation, so it grows on the spot
  // rather than around a stored centre it was pushed away from.
  p.centre = {Centre(placed).x / screen.x, Centre(placed).y / screen.y};
  // The player's general control size is left out here, as Arranged multiplies it in. Set limits
  // the sum, so 1.55 plus a step of 0.1 stays at 1.6.
  p.scale = (arrangement_.Find(name) ? arrangement_.Find(name)->scale : 1) + step;
  arrangement_.Set(name, p);
  Place();
}

void TouchLayout::OnPointerDown(Vector2 position) {
  selected_ = -1;
  const std::vector<Rect2D> rects = PlacedRects();
  // Searched from the last control back, so the later one wins where two rectangles overlap. A
  // press beside them all leaves nothing selected.
  for (size_t i = rects.size(); i-- > 0;) {
    if (!rects[i].Contains(position)) continue;
    selected_ = static_cast<int>(i);
    // Remembers the offset from finger to centre, so the control does not jump: pressed at 280
    // with its centre at 300, it goes to 370 when the finger reaches 350.
    grab_ = Centre(rects[i]) - position;
    return;
  }
}

void TouchLayout::OnPointerDrag(Vector2 position, bool) {
  if (selected_ < 0 || !controls[selected_]) return;
  const std::string& name = controls[selected_]->name();
  const Vector2 screen = Input::screenSize();
  const Vector2 centre = position + grab_;
  TouchArrangement::Placement p;
  p.centre = {centre.x / screen.x, centre.y / screen.y};
  p.scale = arrangement_.Find(name) ? arrangement_.Find(name)->scale : 1;
  // Stores the centre the finger asks for, not the separated one, so a control held back by a
  // neighbour moves on once the finger has passed it.
  arrangement_.Set(name, p);
  Place();
}

void TouchLayout::Draw(Canvas2D& canvas, const Rect2D&, float opacity, float scale) {
  if (!editing_) return;
  const std::vector<Rect2D> rects = PlacedRects();
  const float w = kOutlineWidth * scale;
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect2D& r = rects[i];
    const Color c = Faded(static_cast<int>(i) == selected_ ? selectedColor : outlineColor, opacity);
    // The strips lie outside the rectangle. Top and bottom include the corners and the sides do
    // not, so a translucent colour is not drawn twice there.
    canvas.DrawRect({r.x - w, r.yMax(), r.width + 2 * w, w}, c);
    canvas.DrawRect({r.x - w, r.y - w, r.width + 2 * w, w}, c);
    canvas.DrawRect({r.x - w, r.y, w, r.height}, c);
    canvas.DrawRect({r.xMax(), r.y, w, r.height}, c);
  }
}

void TouchLayout::Describe(ComponentType<TouchLayout>& t) {
  t.Field("controls", &TouchLayout::controls)
      .Field("toolbar", &TouchLayout::toolbar)
      .Field("outlineColor", &TouchLayout::outlineColor)
      .Field("selectedColor", &TouchLayout::selectedColor);
  t.Operation("StartEditing", &TouchLayout::StartEditing)
      .Operation("StopEditing", &TouchLayout::StopEditing)
      .Operation("Bigger", &TouchLayout::Bigger)
      .Operation("Smaller", &TouchLayout::Smaller)
      .Operation("ResetLayout", &TouchLayout::ResetLayout);
}

}  // namespace sky
