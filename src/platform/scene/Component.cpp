/*
 * Connects a component to its object, its scene and its registered type. Timers and routines are
 * forwarded to the owner's scene with the component passed along, while named operations are
 * looked up by the component's dynamic type. Enabling updates the cached live flag first, and only
 * then leads to creation or deactivation.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

Component::~Component() = default;

// Both need an owner, as do the timer and routine calls below that go through scene().
Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

const TypeInfo* Component::typeInfo() const { return ComponentRegistry::Global().Find(std::type_index(typeid(*this))); }

const std::string& Component::typeName() const {
  static const std::string unknown = "?";
  const TypeInfo* info = typeInfo();
  return info ? info->name : unknown;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::RefreshLive() { live_ = enabled_ && owner_ && owner_->activeInHierarchy_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshLive();
  Scene::NoteStructureChange();
  // While the component is detached, on an inactive object or in a scene still being built, only
  // the flags change and no callback is delivered from here.
  if (!owner_ || !owner_->activeInHierarchy() || owner_->scene().building()) return;
  if (enabled) {
    owner_->scene().CreateComponent(*this);
  } else if (activeCalled_) {
    // Cleared before the call, so the pairing already reads as closed while OnDeactivate runs.
    activeCalled_ = false;
    OnDeactivate();
  }
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
  scene().AddDelayedCall(*this, std::string(operation), delaySeconds, 0, false);
}

void Component::InvokeRepeating(std::string_view operation, float delaySeconds, float periodSeconds) {
  scene().AddDelayedCall(*this, std::string(operation), delaySeconds, periodSeconds, true);
}

void Component::CancelInvoke() { scene().CancelDelayedCalls(*this); }
void Component::CancelInvoke(std::string_view operation) {
  // An empty name cancels nothing; cancelling everything takes the overload without arguments.
  if (!operation.empty()) scene().CancelDelayedCalls(*this, operation);
}
bool Component::IsInvoking(std::string_view operation) const { return scene().HasDelayedCall(*this, operation); }

bool Component::CallOperation(std::string_view operation, const OperationArg& arg) {
  const TypeInfo* info = typeInfo();
  const Operation* op = info ? info->FindOperation(operation) : nullptr;
  if (!op) {
    Log::Error("component '{}' on '{}' has no operation '{}'", typeName(), owner_ ? owner_->Path() : "?", operation);
    return false;
  }
  (*op)(*this, arg);
  return true;
}

RoutineId Component::StartRoutine(Routine routine) { return scene().AddRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { scene().StopRoutine(*this, id); }
void Component::StopAllRoutines() { scene().StopRoutines(*this); }

}  // namespace sky
