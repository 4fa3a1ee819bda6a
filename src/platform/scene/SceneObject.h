#pragma once
// An object of the loaded scene: name, tag, layer, active flag, transform, ordered
// children and components. It is active in the scene when it and all its ancestors are.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace sky {

class Scene;

class SceneObject final : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;
  // From the scene pool, like components (see ScenePool).
  static void* operator new(size_t bytes) { return ScenePool::Allocate(bytes); }
  static void operator delete(void* memory, size_t bytes) { ScenePool::Free(memory, bytes); }

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyPending() const { return destroyPending_; }

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  std::string Path() const;  // "Root/Child/Leaf"

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponentByType(std::string_view typeName);  // nullptr and a log line if unknown
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;  // this object first, then depth first
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;  // this object, then its ancestors
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls a named operation on every component of this object that has it.
  // Returns false (and logs) when none has it.
  bool SendMessage(std::string_view operation, const struct OperationArg& arg, bool requireReceiver = true);

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  Component* AttachComponent(std::unique_ptr<Component> component);
  void RemoveComponent(const Component& component);  // frees it
  void RefreshActiveInHierarchy(bool parentActive);
  void ForEachInSubtree(const auto& fn);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // Each component's kind, at the same index (kept so by AttachComponent and
  // RemoveComponent): a lookup by type reads these, not the components scattered in the heap.
  std::vector<ComponentKind*> componentKinds_;
  uint32_t frameWatchers_ = 0;       // Scene::WatchForFrame count
  size_t frameMovedSlot_ = kNoSlot;  // its place in the scene's list for TakeFrameMoved
  Transform transform_{*this};
};

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  component->SetCallbacks(Component::CallbacksOf<T>());
  component->SetKind(ComponentKind::Of<T>());
  return static_cast<T*>(AttachComponent(std::move(component)));
}

template <class T>
T* SceneObject::GetComponent() const {
  const uint32_t query = ComponentKind::QueryOf<T>();
  for (size_t i = 0; i < componentKinds_.size(); ++i)
    if (T* t = Component::Cast<T>(components_[i].get(), componentKinds_[i], query)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  const uint32_t query = ComponentKind::QueryOf<T>();
  for (size_t i = 0; i < componentKinds_.size(); ++i)
    if (T* t = Component::Cast<T>(components_[i].get(), componentKinds_[i], query)) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (const auto& child : children_)
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace sky
