#pragma once
// Base of every component. The engine calls the virtual callbacks at the moments the
// frame function documents; components on objects that are not active get none.
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/scene/ComponentKind.h"
#include "platform/scene/Object.h"
#include "platform/scene/OperationArg.h"
#include "platform/scene/Routine.h"
#include "platform/scene/ScenePool.h"

namespace sky {

class SceneObject;
class Scene;
class Transform;
class Collider;   // physics layer
struct Collision; // physics layer
struct TypeInfo;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Components come from the scene pool (see ScenePool), by size; over-aligned types
  // from the general allocator.
  static void* operator new(size_t bytes) { return ScenePool::Allocate(bytes); }
  static void operator delete(void* memory, size_t bytes) { ScenePool::Free(memory, bytes); }
  static void* operator new(size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
  static void operator delete(void* memory, size_t, std::align_val_t align) { ::operator delete(memory, align); }

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& typeName() const;  // the registered name, or "?" for unregistered types
  const TypeInfo* typeInfo() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // This component as a T, or none: what dynamic_cast<T*> gives, answered from its kind's
  // table once the pair has been seen (query: ComponentKind::QueryOf<T>()).
  template <class T>
  T* As(uint32_t query) { return Cast<T>(this, kind_, query); }
  // The same for a component whose kind the caller holds: c is read only when the kind
  // does not rule it out.
  template <class T>
  static T* Cast(Component* c, ComponentKind* kind, uint32_t query);
  ComponentKind* kind() const { return kind_; }
  void SetKind(ComponentKind& kind) { kind_ = &kind; }  // at creation, before it is attached

  // Named operations: delayed and repeating calls run on scaled time and end with the
  // component. A repeating call whose first delay is 0 runs at once.
  void Invoke(std::string_view operation, float delaySeconds);
  void InvokeRepeating(std::string_view operation, float delaySeconds, float periodSeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;
  bool CallOperation(std::string_view operation, const OperationArg& arg = {});  // false and a log line if unknown

  // Timed routines run until they finish, are stopped, or the object is deactivated.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Callbacks. Public so engine modules (physics, animation) can deliver them.
  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnStep() {}
  virtual void OnLateFrame() {}
  virtual void OnDestroyed() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerLeave(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnIK(int /*layerIndex*/) {}

  // Lifecycle state, kept by the scene.
  bool created() const { return created_; }
  bool started() const { return started_; }

  // The per-frame callbacks a component type overrides: the scene calls each callback
  // only on the components that have it. Known when the type is known at creation
  // (AddComponent<T>, creation by registered name); otherwise all of them are assumed.
  // (In a struct of their own, so that they never hide a subclass's own constants.)
  struct CallbackBit {
    static constexpr uint8_t kFirstFrame = 1, kStep = 2, kFrame = 4, kLateFrame = 8, kAll = 15;
  };
  template <class T>
  static constexpr uint8_t CallbacksOf();
  uint8_t callbacks() const { return callbacks_; }
  void SetCallbacks(uint8_t callbacks) { callbacks_ = callbacks; }  // at creation, before it is attached

 private:
  friend class SceneObject;
  friend class Scene;
  void RefreshLive();  // after enabled_, owner_ or the owner's activity changed
  SceneObject* owner_ = nullptr;
  ComponentKind* kind_ = nullptr;  // of its concrete type; none: every lookup casts
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activeCalled_ = false;  // OnActivate delivered and not yet matched by OnDeactivate
  // Enabled and on an object active in the scene, kept here so that the per-frame walks
  // read only the component (see RefreshLive).
  bool live_ = false;
  uint8_t callbacks_ = CallbackBit::kAll;
};

template <class T>
constexpr uint8_t Component::CallbacksOf() {
  // &T::OnStep names Component's own function unless T or a base between overrides it.
  using Plain = void (Component::*)();
  using B = CallbackBit;
  return (std::is_same_v<decltype(&T::OnFirstFrame), Plain> ? 0 : B::kFirstFrame) |
         (std::is_same_v<decltype(&T::OnStep), Plain> ? 0 : B::kStep) |
         (std::is_same_v<decltype(&T::OnFrame), Plain> ? 0 : B::kFrame) |
         (std::is_same_v<decltype(&T::OnLateFrame), Plain> ? 0 : B::kLateFrame);
}

template <class T>
T* Component::Cast(Component* c, ComponentKind* kind, uint32_t query) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    const ComponentKind::Answer answer = kind ? kind->Get(query) : ComponentKind::Answer::kUnknown;
    if (answer == ComponentKind::Answer::kIsNot) return nullptr;
    // A T that is a plain base of the concrete type is reached without a cast; one the
    // concrete type reaches through a virtual base or a second base keeps the cast.
    if constexpr (requires(Component* p) { static_cast<T*>(p); }) {
      if (answer == ComponentKind::Answer::kIs) return static_cast<T*>(c);
    }
    T* t = dynamic_cast<T*>(c);
    if (kind) kind->Set(query, t != nullptr);
    return t;
  }
}

}  // namespace sky

// Component::GetComponent is defined with SceneObject.
#include "platform/scene/SceneObject.h"
