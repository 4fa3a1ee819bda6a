/*
 * Keeps an object's own state in step with its subtree, its components and the scene. Changes to
 * the active flag run down the tree before the scene is told to activate or deactivate it.
 * Components enter through AttachComponent and leave through RemoveComponent, which keep
 * components_ and componentKinds_ matched index by index.
 */
#include "platform/scene/SceneObject.h"

#include "platform/core/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children go first, then components, while this object's other members still exist. Left to
  // member destruction, transform_ would be gone before either list.
  children_.clear();
  components_.clear();
  componentKinds_.clear();
  if (frameMovedSlot_ != kNoSlot) scene_->frameMoved_.Remove(this);
}

void SceneObject::SetTag(std::string tag) {
  tag_ = std::move(tag);
  Scene::NoteStructureChange();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount) {
    Log::Error("layer {} of object '{}' is outside 0..{}", layer, name_, Layers::kCount - 1);
    return;
  }
  if (layer_ == layer) return;
  layer_ = layer;
  if (transform_.watchers_) transform_.QueueMoved();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Scene::NoteStructureChange();
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  const bool wasActive = activeInHierarchy_;
  // The whole subtree gets its new flags before the scene acts on it. Under an inactive parent,
  // activeInHierarchy_ is false before and after, so only activeSelf_ changes and the scene is not
  // called.
  RefreshActiveInHierarchy(parentActive);
  if (wasActive == activeInHierarchy_) return;
  if (activeInHierarchy_) scene_->ActivateTree(*this);
  else scene_->DeactivateTree(*this);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto& c : components_) c->RefreshLive();
  for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

// The component's kind must be set before this call, because it is copied into componentKinds_.
// CreateComponent comes last, when the owner and both lists are already in place.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  raw->RefreshLive();
  components_.push_back(std::move(component));
  componentKinds_.push_back(raw->kind_);
  scene_->MarkOrderDirty();
  Scene::NoteStructureChange();
  scene_->CreateComponent(*raw);
  return raw;
}

void SceneObject::RemoveComponent(const Component& component) {
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].get() != &component) continue;
    // Erasing the owning pointer directly would run the component's destructor while
    // componentKinds_ still had the extra entry, and a GetComponent from there could index past
    // components_.
    const std::unique_ptr<Component> gone = std::move(components_[i]);  // freed once both lists agree again
    components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(i));
    componentKinds_.erase(componentKinds_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

Component* SceneObject::AddComponentByType(std::string_view typeName) {
  const TypeInfo* info = ComponentRegistry::Global().Find(typeName);
  if (!info) {
    Log::Error("unknown component type '{}' (object '{}')", typeName, Path());
    return nullptr;
  }
  std::unique_ptr<Component> component = info->create();
  component->SetKind(ComponentKind::For(info->type));
  return AttachComponent(std::move(component));
}

Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (c->typeName() == typeName) return c.get();
  return nullptr;
}

bool SceneObject::SendMessage(std::string_view operation, const OperationArg& arg, bool requireReceiver) {
  bool handled = false;
  // Indexing with a fresh size each turn keeps the loop valid if an operation attaches a component
  // and the vector reallocates; the new component is then visited too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    const TypeInfo* info = c.typeInfo();
    if (const Operation* op = info ? info->FindOperation(operation) : nullptr) {
      (*op)(c, arg);
      handled = true;
    }
  }
  if (!handled && requireReceiver) Log::Error("no component on '{}' has the operation '{}'", Path(), operation);
  return handled;
}

}  // namespace sky
