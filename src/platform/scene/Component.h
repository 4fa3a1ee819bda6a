#pragma once
// Base of every component. The engine calls the virtual callbacks at the moments the
// frame function documents; components on objects that are not active get none.
#include <string>
#include <string_view>

#include "platform/scene/Object.h"
#include "platform/scene/OperationArg.h"
#include "platform/scene/Routine.h"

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

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activeCalled_ = false;  // OnActivate delivered and not yet matched by OnDeactivate
};

}  // namespace sky

// Component::GetComponent is defined with SceneObject.
#include "platform/scene/SceneObject.h"
