/*
 * Flattens the scene's canvases into one list of placed widgets, back to front, which serves both
 * pointer routing and drawing. HandlePointers and RenderInterface each rebuild the list first, so
 * both see the current hierarchy, while HitTest reads whatever the last Layout left. A press that
 * hits a widget is captured under its finger id, and later events of that finger go to the
 * captured widget without another hit test.
 */
#include "platform/ui/InterfaceSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widget.h"

namespace sky {

InterfaceSystem::InterfaceSystem(Scene& scene) : SceneSystem(scene) {
  handlerId_ = Input::AddPointerHandler([this] { HandlePointers(); });
}

// The handler holds a plain `this`, so it must be taken off before the object goes, or the next
// pointer event would call into a dead system.
InterfaceSystem::~InterfaceSystem() { Input::RemovePointerHandler(handlerId_); }

Vector2 InterfaceSystem::ScreenSize() {
  if (const Canvas2D* canvas = Canvas2D::Current(); canvas && canvas->width() > 0)
    return {static_cast<float>(canvas->width()), static_cast<float>(canvas->height())};
  return Input::screenSize();
}

const std::vector<InterfaceSystem::Entry>& InterfaceSystem::Layout() {
  entries_.clear();
  std::vector<Canvas*> canvases;
  for (Canvas* c : scene().FindComponents<Canvas>()) {
    const SceneObject* parent = c->gameObject().parent();
    // A canvas nested below another is reached by LayoutNode from the outer one; taking it as a
    // root too would list its widgets twice.
    if (c->enabled() && !(parent && parent->GetComponentInParent<Canvas>())) canvases.push_back(c);
  }
  // Stable, so canvases with equal sortingOrder keep the order in which FindComponents gave them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const Vector2 screen = ScreenSize();
  for (Canvas* c : canvases) LayoutNode(c->gameObject(), {0, 0, screen.x, screen.y}, c->ScaleFactor(screen), 1, true);
  return entries_;
}

void InterfaceSystem::LayoutNode(const SceneObject& node, const Rect2D& parent, float scale, float opacity,
                                 bool interactable) {
  if (!node.activeInHierarchy()) return;
  const auto* layout = node.GetComponent<RectTransform>();
  const Rect2D rect = layout ? layout->Compute(parent, scale) : parent;
  // opacity and interactable are by-value parameters, so a group affects this node's own widgets
  // and its children but not its siblings. Alpha 0.5 inside alpha 0.5 draws at 0.25.
  if (const auto* group = node.GetComponent<InterfaceGroup>(); group && group->enabled()) {
    opacity *= Mathf::Clamp01(group->alpha);
    interactable = interactable && group->interactable && group->blocksRaycasts;
  }
  for (Widget* w : node.GetComponents<Widget>()) {
    if (!w->enabled() || !w->visible()) continue;
    w->SetLayout(rect, scale);
    entries_.push_back(Entry{w, rect, opacity, scale, interactable});
  }
  for (const auto& child : node.children()) LayoutNode(*child, rect, scale, opacity, interactable);
}

Widget* InterfaceSystem::HitTest(Vector2 position) const {
  // Backwards, because the entry drawn last lies on top. Entries that are not interactable are
  // skipped before their role is asked, so even a blocking panel in such a group lets the press
  // through.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Widget* w = it->widget.get();
    if (!w || !it->interactable || !it->rect.Contains(position)) continue;
    switch (w->pointerRole()) {
      case PointerRole::Receive: return w;
      case PointerRole::Block: return nullptr;
      case PointerRole::None: break;
    }
  }
  return nullptr;
}

void InterfaceSystem::HandlePointers() {
  const auto pointers = Input::pointers();
  if (pointers.empty() && captures_.empty()) return;
  Layout();
  for (const Touch& p : pointers) {
    if (p.phase == TouchPhase::Began) {
      if (Widget* w = HitTest(p.position)) {
        captures_[p.fingerId] = w;
        w->OnPointerDown(p.position);
      }
      continue;
    }
    auto it = captures_.find(p.fingerId);
    if (it == captures_.end()) continue;
    Widget* w = it->second.get();
    // A widget found destroyed or disabled in mid-press gets no further calls, not even
    // OnPointerUp; its capture is just dropped.
    const bool live = w && w->isActiveAndEnabled();
    const bool inside = live && w->screenRect().Contains(p.position);
    if (p.phase == TouchPhase::Moved || p.phase == TouchPhase::Stationary) {
      if (live) w->OnPointerDrag(p.position, inside);
      else captures_.erase(it);
      continue;
    }
    captures_.erase(it);  // ended or cancelled: a cancelled press never counts as inside
    if (live) w->OnPointerUp(p.position, inside && p.phase == TouchPhase::Ended);
  }
}

void InterfaceSystem::RenderInterface() {
  Canvas2D* canvas = Canvas2D::Current();
  if (!canvas) return;
  // The loop walks entries_ itself, so a Draw must not cause another Layout. Entries with opacity
  // 0 are skipped only here and can still take presses.
  for (const Entry& e : Layout())
    if (Widget* w = e.widget.get(); w && e.opacity > 0) w->Draw(*canvas, e.rect, e.opacity, e.scale);
}

}  // namespace sky
