#pragma once
// The loaded scene: its objects, the scene order, lookups, deferred destruction, delayed
// calls and timed routines, and the per-scene engine systems.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Handle.h"
#include "platform/scene/OperationArg.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneSystem.h"

namespace sky {

class TemplateRef;

class Scene {
 public:
  explicit Scene(std::string name = "Untitled", int buildIndex = -1);
  ~Scene();
  // Ends the scene: every component is deactivated and destroyed, then the objects are
  // freed. The destructor does it if nobody did before.
  void TearDown();
  bool tearingDown() const { return tearingDown_; }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  void SetIdentity(std::string name, int buildIndex);
  const std::string& file() const { return file_; }
  void SetFile(std::string file) { file_ = std::move(file); }

  // Objects.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  size_t objectCount() const;
  void Destroy(SceneObject* object, float delaySeconds = 0);
  void Destroy(Component* component, float delaySeconds = 0);

  // Copies of a stored template or of a live object, with every component's fields and
  // the whole hierarchy; the copies get their callbacks as new objects.
  SceneObject* Instantiate(const TemplateRef& source, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const TemplateRef& source, const Vector3& position, const Quaternion& rotation,
                           SceneObject* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                           SceneObject* parent = nullptr);

  // Bumped, across all scenes, whenever an object's tag, activity, components or existence
  // may have changed (or a component is enabled or disabled): lookups over the whole tree
  // (the main camera) cache their answer until it moves.
  static uint64_t structureVersion();
  static void NoteStructureChange();

  // Lookups over active objects, in scene order.
  SceneObject* Find(std::string_view nameOrPath) const;  // "Name" anywhere, or "Root/Child"
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const;
  template <class T>
  std::vector<T*> FindComponents() const;

  // Per-scene engine systems, created on first use.
  template <class T>
  T& System();
  template <class T>
  T* FindSystem() const;
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  // The scene clock: seconds of scaled time since the scene started.
  double clock() const { return clock_; }
  int64_t frame() const { return frame_; }

  // Frame stages, in the order the engine's frame function calls them.
  void AdvanceClock(float scaledFrameSeconds);
  void RunFirstFrameCallbacks();
  void RunStepCallbacks();
  void RunFrameCallbacks();
  void RunDelayedCalls();
  void RunRoutines();
  void RunLateCallbacks();
  void FlushDestroys();

  // While building a scene from a file, creation callbacks wait until every object exists.
  void BeginBuild() { building_ = true; }
  void EndBuild(SceneObject* only = nullptr);  // activates every root, or just `only`
  void DiscardUnbuilt(SceneObject& object);    // drops a half-built object that never had callbacks
  bool building() const { return building_; }

  // Delayed calls and routines (used through Component).
  void AddDelayedCall(Component& owner, std::string operation, double delay, double period, bool repeating);
  void CancelDelayedCalls(const Component& owner, std::string_view operation = {});
  bool HasDelayedCall(const Component& owner, std::string_view operation) const;
  RoutineId AddRoutine(Component& owner, Routine routine);
  void StopRoutine(const Component& owner, RoutineId id);
  void StopRoutines(const Component& owner);

  // Watched transforms (Transform::Watch) that changed since the queue was last cleared,
  // in no particular order. Clearing freshens their world poses, so a later change of any
  // of them, or of an ancestor, queues it again.
  const std::vector<Transform*>& movedTransforms() const { return movedTransforms_.items(); }
  void ClearMovedTransforms();

  // A second reader of the moves, for a system that looks once a frame (the renderer's
  // resting meshes) while the queue above is cleared by another (physics) in between:
  // an object watched this way is handed to TakeFrameMoved after it, or an ancestor,
  // changed (or the watch started, or its layer changed), whoever cleared the queue
  // meanwhile. One the queue's other reader watches too is handed over again at each take
  // until that reader clears the queue. Watches are counted like Transform::Watch, which
  // they include.
  void WatchForFrame(SceneObject& object);
  void UnwatchForFrame(SceneObject& object);
  // Calls fn(SceneObject&) for each object moved since the last take. fn may unwatch.
  template <class F>
  void TakeFrameMoved(F&& fn);

  // Structure bookkeeping (used by SceneObject).
  void MarkOrderDirty() { orderDirty_ = true; }
  void ActivateTree(SceneObject& object);  // callbacks for a subtree that became active
  void DeactivateTree(SceneObject& object, bool wholeTree = false);  // wholeTree: also children still active
  void CreateComponent(Component& component);  // creation + activation when its object is active

 private:
  friend class Transform;
  friend class SceneObject;
  struct DelayedCall {
    Handle<Component> owner;
    std::string operation;
    double due;
    double period;
    bool repeating;
    bool dead = false;
  };
  struct RoutineEntry {
    Handle<Component> owner;
    RoutineId id;
    Routine routine;
    bool dead = false;
  };
  struct PendingDestroy {
    ObjectId target;
    double due;
  };

  template <class F>
  void ForEachOrdered(std::vector<Component*> Scene::*list, F&& fn);
  void RebuildOrder();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void CallOnTree(SceneObject& object, bool activate, bool wholeTree = false);
  static void AppendTree(const SceneObject& o, std::vector<Component*>& out);
  SceneObject* FindByName(const SceneObject& o, std::string_view name) const;

  std::string name_;
  int buildIndex_;
  std::string file_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  SlotList<Transform, &Transform::movedSlot_> movedTransforms_;
  SlotList<SceneObject, &SceneObject::frameMovedSlot_> frameMoved_;  // for TakeFrameMoved
  std::vector<SceneObject*> frameMovedTaken_;                        // scratch, kept between takes
  void GatherFrameMoved();
  std::vector<Component*> order_;  // every component in scene order
  // The components that have each callback, in scene order.
  std::vector<Component*> stepOrder_;
  std::vector<Component*> frameOrder_;
  std::vector<Component*> lateOrder_;
  bool orderDirty_ = true;
  bool firstFramePending_ = false;  // a component may still owe its first-frame callback
  bool building_ = false;
  double clock_ = 0;
  int64_t frame_ = 0;
  std::vector<DelayedCall> delayedCalls_;
  std::vector<RoutineEntry> routines_;
  RoutineId nextRoutineId_ = 1;
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  // The type of each system, in the order of systems_: a scene has a handful, and a
  // scan of them is cheaper than hashing the type's name on every lookup.
  std::vector<std::type_index> systemTypes_;
  bool tearingDown_ = false;
};

template <class F>
void Scene::TakeFrameMoved(F&& fn) {
  GatherFrameMoved();
  frameMovedTaken_.assign(frameMoved_.begin(), frameMoved_.end());
  frameMoved_.Clear();
  for (SceneObject* o : frameMovedTaken_) fn(*o);  // none is freed meanwhile: fn runs inside a frame stage
  frameMovedTaken_.clear();
}

template <class T>
T* Scene::FindComponent() const {
  for (const auto& root : roots_)
    if (T* t = root->GetComponentInChildren<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents() const {
  std::vector<T*> out;
  for (const auto& root : roots_)
    for (T* t : root->GetComponentsInChildren<T>()) out.push_back(t);
  return out;
}

template <class T>
T& Scene::System() {
  if (T* existing = FindSystem<T>()) return *existing;
  auto system = std::make_unique<T>(*this);
  T* raw = system.get();
  systemTypes_.emplace_back(typeid(T));
  systems_.push_back(std::move(system));
  return *raw;
}

template <class T>
T* Scene::FindSystem() const {
  const std::type_index type(typeid(T));
  for (size_t i = 0; i < systemTypes_.size(); ++i)
    if (systemTypes_[i] == type) return static_cast<T*>(systems_[i].get());
  return nullptr;
}

}  // namespace sky
