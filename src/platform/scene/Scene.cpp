/*
 * Owns a tree of objects and drives their components through creation, per-frame stages, timed
 * work and destruction. Structural changes mark the scene order dirty, and the next stage rebuilds
 * flat component lists from the tree before walking them. Delayed calls, routines and queued
 * destroys share the scene's clock and are processed by their own run methods. Callbacks may
 * change the scene while it is being walked, so the code iterates by index, marks entries dead
 * instead of erasing them, and holds targets by id or handle.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

namespace {
// One counter serves all scenes, so a value remembered from it goes stale when any scene changes.
uint64_t g_structureVersion = 0;
constexpr size_t kPrefetchAhead = 8;  // components; enough to cover a memory load at a few ns a call
}

uint64_t Scene::structureVersion() { return g_structureVersion; }
void Scene::NoteStructureChange() { ++g_structureVersion; }

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) { NoteStructureChange(); }

Scene::~Scene() { TearDown(); }

// The flag makes a repeated call do nothing, whether it comes from a callback or from the
// destructor after an explicit teardown.
void Scene::TearDown() {
  if (tearingDown_) return;
  tearingDown_ = true;
  NoteStructureChange();
  for (auto& e : routines_) e.dead = true;
  for (auto& root : roots_) DeactivateTree(*root, true);
  // Destruction callbacks first, while every object still exists, then free the objects.
  // The scene order already lists every component (once brought up to date with what
  // the deactivation callbacks added).
  if (orderDirty_) RebuildOrder();
  // Moved out so that a callback which causes the order to be rebuilt cannot change the list being
  // walked.
  const std::vector<Component*> all = std::move(order_);
  order_.clear();
  orderDirty_ = true;
  for (Component* c : all)
    if (c->created_) c->OnDestroyed();
  routines_.clear();  // coroutine frames may refer to components: free them first
  delayedCalls_.clear();
  // The objects are freed before the systems, so systems still exist while object and component
  // destructors run.
  roots_.clear();
  systems_.clear();
  systemTypes_.clear();
}

void Scene::SetIdentity(std::string name, int buildIndex) {
  name_ = std::move(name);
  buildIndex_ = buildIndex;
}

// The scene keeps ownership through roots_ or the parent's child list; the returned pointer is
// only borrowed. No callbacks run here, and a child under an inactive parent starts out inactive.
SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    raw->transform_.AttachUnder(parent->transform_);
    parent->children_.push_back(std::move(object));
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(std::move(object));
    raw->activeInHierarchy_ = true;
  }
  MarkOrderDirty();
  NoteStructureChange();
  return raw;
}

// Inactive objects count too. The explicit stack avoids recursion in deep trees.
size_t Scene::objectCount() const {
  size_t n = 0;
  std::vector<const SceneObject*> stack;
  for (const auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    ++n;
    for (const auto& c : o->children()) stack.push_back(c.get());
  }
  return n;
}

// Before the queue is emptied, moved objects that the frame reader watches are copied to
// frameMoved_, so clearing for another reader does not lose them.
void Scene::ClearMovedTransforms() {
  for (Transform* t : movedTransforms_) {
    (void)t->changeStamp();  // freshen: see Transform::MarkSubtreeDirty
    if (t->owner_.frameWatchers_) frameMoved_.Add(&t->owner_);
  }
  movedTransforms_.Clear();
}

// Watches are counted, so each call needs its own UnwatchForFrame. The transform is watched as
// well, which lets GatherFrameMoved compare the two counts.
void Scene::WatchForFrame(SceneObject& object) {
  ++object.frameWatchers_;
  object.transform_.Watch();
}

void Scene::UnwatchForFrame(SceneObject& object) {
  if (object.frameWatchers_ == 0) return;
  // When the last watcher leaves, a move already gathered for it is dropped too.
  if (--object.frameWatchers_ == 0) frameMoved_.Remove(&object);
  object.transform_.Unwatch();
}

// The frame reader's share of the queue. A transform only this reader watches leaves the
// queue here, freshened as a clear would, so that a scene nobody else clears the queue of
// does not hand the same resting objects over every frame.
void Scene::GatherFrameMoved() {
  // Walks from the end, so entries not yet visited lie below i when one is removed. The test
  // compares before it decrements, which stops the unsigned index at 0.
  for (size_t i = movedTransforms_.size(); i-- > 0;) {
    Transform* t = movedTransforms_[i];
    SceneObject& o = t->owner_;
    if (!o.frameWatchers_) continue;
    frameMoved_.Add(&o);
    // Equal counts mean nobody but the frame reader is watching. With 3 watchers of which 2 are
    // frame watchers, the entry stays queued for the third.
    if (t->watchers_ == o.frameWatchers_) {
      (void)t->changeStamp();
      movedTransforms_.Remove(t);
    }
  }
}

// ---- lifecycle -------------------------------------------------------------------

void Scene::CreateComponent(Component& c) {
  // During a build or under an inactive object nothing runs yet; EndBuild or a later activation
  // brings the component back here.
  if (building_ || !c.gameObject().activeInHierarchy()) return;
  if (!c.started_) firstFramePending_ = true;
  if (!c.created_) {
    // Set before the call, so that OnCreate runs once even if it leads back here.
    c.created_ = true;
    c.OnCreate();
  }
  // The object is checked again because OnCreate may have deactivated it. Setting activeCalled_
  // before OnActivate lets a deactivation from inside that callback find the flag and send the
  // matching OnDeactivate.
  if (c.enabled_ && !c.activeCalled_ && c.gameObject().activeInHierarchy()) {
    c.activeCalled_ = true;
    c.OnActivate();
  }
}

// Visits an object's own components before its children. The activity flags must already hold
// their new values unless wholeTree is set, since they decide which children are entered.
void Scene::CallOnTree(SceneObject& object, bool activate, bool wholeTree) {
  // Components may add components while being called: walk by index.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (activate) {
      if (!object.activeInHierarchy_) return;  // a callback deactivated it again
      CreateComponent(c);
    } else if (c.activeCalled_) {
      c.activeCalled_ = false;
      StopRoutines(c);
      c.OnDeactivate();
    } else {
      // A component without a pending OnDeactivate can still own routines, because AddRoutine
      // checks the object's activity and not the component's.
      StopRoutines(c);
    }
  }
  for (size_t i = 0; i < object.children_.size(); ++i) {
    SceneObject& child = *object.children_[i];
    // On activation, children still inactive through their own setting are left out; on
    // deactivation, those still marked active are. Destruction passes wholeTree because its flags
    // have not been lowered.
    if (wholeTree || (activate ? child.activeInHierarchy_ : !child.activeInHierarchy_))
      CallOnTree(child, activate, wholeTree);
  }
}

void Scene::ActivateTree(SceneObject& object) {
  NoteStructureChange();
  if (!building_ && object.activeInHierarchy_) CallOnTree(object, true);
}

void Scene::DeactivateTree(SceneObject& object, bool wholeTree) {
  NoteStructureChange();
  CallOnTree(object, false, wholeTree);
}

void Scene::EndBuild(SceneObject* only) {
  // Cleared first, because ActivateTree and CreateComponent do nothing while it is set.
  building_ = false;
  if (only) {
    ActivateTree(*only);
    return;
  }
  // Walked by index because activation callbacks may add roots.
  for (size_t i = 0; i < roots_.size(); ++i) ActivateTree(*roots_[i]);
}

// Frees the object and its subtree without calling OnDeactivate or OnDestroyed, unlike DestroyNow.
void Scene::DiscardUnbuilt(SceneObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::erase_if(siblings, [&](const std::unique_ptr<SceneObject>& p) { return p.get() == &object; });
  MarkOrderDirty();
  NoteStructureChange();
}

// ---- copies ----------------------------------------------------------------------

namespace {

using PoseSetter = std::function<void(SceneObject&)>;

// Captures both values by copy, so the setter does not depend on the caller's references.
PoseSetter PlaceAt(const Vector3& position, const Quaternion& rotation) {
  return [position, rotation](SceneObject& o) { o.transform().SetPositionAndRotation(position, rotation); };
}

// The description of a live object's copy: references inside it point into the copy.
Json CopyDescription(const SceneObject& original) {
  DumpContext d;
  d.copyRoot = &original;
  return SceneFile::DumpObject(original, d);
}

// A failed build is logged and comes back as nullptr, so callers of Instantiate must check the
// result.
SceneObject* BuildCopy(Scene& scene, const Json& description, SceneObject* parent, const std::string& source,
                       const PoseSetter& place, SceneFile::Source from) {
  auto built = SceneFile::BuildObject(scene, description, parent, source, place, from);
  if (!built) {
    Log::Error("cannot instantiate {}: {}", source, built.error());
    return nullptr;
  }
  return *built;
}

SceneObject* BuildFromTemplate(Scene& scene, const TemplateRef& source, SceneObject* parent, const PoseSetter& place) {
  auto root = source.Load();
  if (!root) {
    Log::Error("cannot instantiate: {}", root.error());
    return nullptr;
  }
  return BuildCopy(scene, **root, parent, source.path(), place, SceneFile::Source::File);
}

}  // namespace

SceneObject* Scene::Instantiate(const TemplateRef& source, SceneObject* parent) {
  return BuildFromTemplate(*this, source, parent, {});
}

SceneObject* Scene::Instantiate(const TemplateRef& source, const Vector3& position, const Quaternion& rotation,
                                SceneObject* parent) {
  return BuildFromTemplate(*this, source, parent, PlaceAt(position, rotation));
}

// Copies by describing the live object as JSON and building from that, so the copy holds what the
// description carries.
SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  return BuildCopy(*this, CopyDescription(original), parent, "copy of " + original.Path(), {}, SceneFile::Source::LiveCopy);
}

SceneObject* Scene::Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                                SceneObject* parent) {
  return BuildCopy(*this, CopyDescription(original), parent, "copy of " + original.Path(), PlaceAt(position, rotation),
                   SceneFile::Source::LiveCopy);
}

// ---- scene order -----------------------------------------------------------------

void Scene::AppendTree(const SceneObject& o, std::vector<Component*>& out) {
  // This defines scene order: an object's components, then each child's subtree. For A with
  // children B and D, and C under B, the order is A, B, C, D. Inactive objects are included.
  for (const auto& c : o.components_) out.push_back(c.get());
  for (const auto& child : o.children_) AppendTree(*child, out);
}

void Scene::RebuildOrder() {
  order_.clear();
  for (const auto& root : roots_) AppendTree(*root, order_);
  stepOrder_.clear();
  frameOrder_.clear();
  lateOrder_.clear();
  // The stage lists are filled from order_, so each keeps scene order while holding only the
  // components that have that callback.
  for (Component* c : order_) {
    if (c->callbacks_ & Component::CallbackBit::kStep) stepOrder_.push_back(c);
    if (c->callbacks_ & Component::CallbackBit::kFrame) frameOrder_.push_back(c);
    if (c->callbacks_ & Component::CallbackBit::kLateFrame) lateOrder_.push_back(c);
  }
  orderDirty_ = false;
}

template <class F>
void Scene::ForEachOrdered(std::vector<Component*> Scene::*list, F&& fn) {
  if (orderDirty_) RebuildOrder();
  // Components added during the stage join the order at the next stage; nothing is freed
  // before the end of the frame, so the pointers stay valid.
  // The components lie scattered in the heap: ask for the ones a few places ahead while
  // this one is called, so that a large scene's walk does not wait on each in turn.
  const std::vector<Component*>& components = this->*list;
  const size_t count = components.size();
  Component* const* items = components.data();
  for (size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count) __builtin_prefetch(items[i + kPrefetchAhead]);
    Component* c = items[i];
    // Read just before the call, so a change made by an earlier callback in the same walk counts.
    if (c->live_) fn(*c);
  }
}

void Scene::RunFirstFrameCallbacks() {
  // Runs twice a frame (before the steps and before the updates): skip the walk when no
  // component has become eligible since the last one.
  if (!firstFramePending_) return;
  // Lowered before the walk, so a component created by one of these callbacks can raise it again
  // and get its turn in the next pass.
  firstFramePending_ = false;
  ForEachOrdered(&Scene::order_, [](Component& c) {
    if (!c.started_ && c.created_) {
      c.started_ = true;
      c.OnFirstFrame();
    }
  });
}

// A component whose OnFirstFrame has not run yet is passed over here and in the later stages.
void Scene::RunStepCallbacks() {
  ForEachOrdered(&Scene::stepOrder_, [](Component& c) {
    if (c.started_) c.OnStep();
  });
}

void Scene::RunFrameCallbacks() {
  // Catches components created since the pass before the steps, so their OnFirstFrame comes before
  // their first OnFrame.
  RunFirstFrameCallbacks();
  ForEachOrdered(&Scene::frameOrder_, [](Component& c) {
    if (c.started_) c.OnFrame();
  });
}

void Scene::RunLateCallbacks() {
  ForEachOrdered(&Scene::lateOrder_, [](Component& c) {
    if (c.started_) c.OnLateFrame();
  });
}

// ---- time ------------------------------------------------------------------------

void Scene::AdvanceClock(float scaledFrameSeconds) {
  // When the scaled time is 0 the clock stands still but the frame count still rises: timed waits
  // and delayed calls pause, while next-frame waits go on.
  clock_ += scaledFrameSeconds;
  ++frame_;
}

void Scene::AddDelayedCall(Component& owner, std::string operation, double delay, double period, bool repeating) {
  if (repeating && period <= 0) {
    Log::Error("repeating call '{}' needs a period above 0 (got {})", operation, period);
    return;
  }
  if (repeating && delay <= 0) {
    // A repeating call whose first delay is 0 runs at once.
    owner.CallOperation(operation);
    // The run just made counts as the first. At clock 10 with period 2, the next one is due at 12.
    delay = period;
  }
  delayedCalls_.push_back({Handle<Component>(&owner), std::move(operation), clock_ + delay, period, repeating});
}

// An empty operation matches all calls of the owner. Entries are only marked, because this can be
// called from an operation while RunDelayedCalls walks the vector.
void Scene::CancelDelayedCalls(const Component& owner, std::string_view operation) {
  for (auto& d : delayedCalls_)
    if (d.owner.get() == &owner && (operation.empty() || d.operation == operation)) d.dead = true;
}

bool Scene::HasDelayedCall(const Component& owner, std::string_view operation) const {
  return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& d) {
    return !d.dead && d.owner.get() == &owner && (operation.empty() || d.operation == operation);
  });
}

void Scene::RunDelayedCalls() {
  // Fixed at the start, so calls added by an operation wait for the next pass, even if they are
  // already due.
  const size_t count = delayedCalls_.size();
  for (size_t i = 0; i < count; ++i) {
    if (delayedCalls_[i].dead || delayedCalls_[i].due > clock_ + 1e-9) continue;
    Component* owner = delayedCalls_[i].owner.get();
    if (!owner) {
      delayedCalls_[i].dead = true;
      continue;
    }
    // Copied because the operation may add calls, and growing the vector would move the string
    // while it is in use.
    const std::string operation = delayedCalls_[i].operation;
    if (delayedCalls_[i].repeating) {
      // Adds to the due time rather than the clock, to keep the rhythm: due 10, period 0.5, clock
      // 10.2 gives 10.5. At clock 12, 10.5 has already passed, so the next line sets 12.5 and
      // missed runs are skipped rather than made up.
      delayedCalls_[i].due += delayedCalls_[i].period;
      if (delayedCalls_[i].due <= clock_) delayedCalls_[i].due = clock_ + delayedCalls_[i].period;
    } else {
      // Marked before the call, so HasDelayedCall no longer reports it from inside the operation.
      delayedCalls_[i].dead = true;
    }
    owner->CallOperation(operation);  // may add calls: delayedCalls_ can grow here
  }
  std::erase_if(delayedCalls_, [](const DelayedCall& d) { return d.dead || !d.owner; });
}

// Returns 0 when the routine is refused. A routine that finishes during its first run still gets
// an id, though nothing is stored under it.
RoutineId Scene::AddRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Error("routine not started: object '{}' is inactive", owner.gameObject().name());
    return 0;
  }
  const RoutineId id = nextRoutineId_++;
  RoutineClock::now = clock_;  // waits measure from this scene's clock
  // A new routine's wait asks for a frame later than 0, so the first Advance is given frame_ + 1
  // to be due even in frame 0. Waits it records still use frame_.
  RoutineClock::frame = frame_;
  // Run to the first wait at once; keep it only if it has more to do.
  if (routine.Advance(clock_, frame_ + 1)) return id;
  // The first run may have deactivated or destroyed its own object; the routine is then dropped
  // instead of stored.
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().destroyPending()) return id;
  routines_.push_back({Handle<Component>(&owner), id, std::move(routine)});
  return id;
}

// Only marks the entry, because a routine may stop itself while it is running. RunRoutines frees
// the coroutine at the end of its pass.
void Scene::StopRoutine(const Component& owner, RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id && r.owner.get() == &owner) r.dead = true;
}

void Scene::StopRoutines(const Component& owner) {
  for (auto& r : routines_)
    if (r.owner.get() == &owner) r.dead = true;
}

void Scene::RunRoutines() {
  // Routines started while these run are appended and first resumed next frame.
  RoutineClock::now = clock_;
  RoutineClock::frame = frame_;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    if (routines_[i].dead) continue;
    if (!routines_[i].owner) {
      routines_[i].dead = true;
      continue;
    }
    // Advance through a moved-out copy: the routine may start others (routines_ grows).
    Routine running = std::move(routines_[i].routine);
    const bool finished = running.Advance(clock_, frame_);
    // Indexed afresh, because routines started during Advance may have reallocated the vector.
    routines_[i].routine = std::move(running);
    if (finished) routines_[i].dead = true;
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead; });
}

// ---- destruction -----------------------------------------------------------------

void Scene::Destroy(SceneObject* object, float delaySeconds) {
  if (!object) return;
  // Marks the object at once although it is freed only in FlushDestroys. A delayed destroy leaves
  // the mark unset, so the object can still start routines until then.
  if (delaySeconds <= 0) object->destroyPending_ = true;
  // The queue holds an id, so a target destroyed earlier resolves to nothing. Negative delays
  // count as 0.
  destroyQueue_.push_back({object->id(), clock_ + std::max(0.0f, delaySeconds)});
}

void Scene::Destroy(Component* component, float delaySeconds) {
  if (!component) return;
  destroyQueue_.push_back({component->id(), clock_ + std::max(0.0f, delaySeconds)});
}

void Scene::FlushDestroys() {
  // Due targets are collected first because destruction callbacks may queue more destroys; those
  // wait for the next flush.
  std::vector<ObjectId> due;
  std::erase_if(destroyQueue_, [&](const PendingDestroy& p) {
    if (p.due > clock_ + 1e-9) return false;
    due.push_back(p.target);
    return true;
  });
  for (ObjectId id : due) {
    Object* target = Object::Resolve(id);  // none if it went with an earlier parent
    if (auto* object = dynamic_cast<SceneObject*>(target)) DestroyNow(*object);
    else if (auto* component = dynamic_cast<Component*>(target)) DestroyComponentNow(*component);
  }
}

void Scene::DestroyNow(SceneObject& object) {
  // Runs while the whole subtree still exists, so OnDeactivate and OnDestroyed can reach other
  // objects in it.
  DeactivateTree(object, true);
  std::vector<Component*> comps;
  AppendTree(object, comps);
  for (Component* c : comps) {
    StopRoutines(*c);
    CancelDelayedCalls(*c);
    if (c->created_) c->OnDestroyed();
  }
  std::vector<SceneObject*> objects;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    objects.push_back(o);
    for (const auto& ch : o->children_) stack.push_back(ch.get());
  }
  // Systems hear of each object in the subtree, not just its root, while the pointers are still
  // valid.
  for (SceneObject* o : objects)
    for (const auto& s : systems_) s->OnObjectDestroyed(*o);
  // Coroutine frames may refer to components of this subtree, so they are freed before it.
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead; });
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  // Releases the owning pointer, which frees the whole subtree; object must not be used after
  // this.
  std::erase_if(siblings, [&](const std::unique_ptr<SceneObject>& p) { return p.get() == &object; });
  MarkOrderDirty();
  NoteStructureChange();
}

// Follows the same order as DestroyNow for a single component: deactivate, stop its timed work,
// report destruction, free its routines, and only then remove it.
void Scene::DestroyComponentNow(Component& component) {
  SceneObject& owner = component.gameObject();
  if (component.activeCalled_) {
    component.activeCalled_ = false;
    component.OnDeactivate();
  }
  StopRoutines(component);
  CancelDelayedCalls(component);
  if (component.created_) component.OnDestroyed();
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead; });
  owner.RemoveComponent(component);
  MarkOrderDirty();
  NoteStructureChange();
}

// ---- lookups ---------------------------------------------------------------------

SceneObject* Scene::FindByName(const SceneObject& o, std::string_view name) const {
  // An inactive object hides its whole subtree from the search.
  if (!o.activeInHierarchy()) return nullptr;
  if (o.name() == name) return const_cast<SceneObject*>(&o);
  for (const auto& child : o.children())
    if (SceneObject* found = FindByName(*child, name)) return found;
  return nullptr;
}

// A bare name is looked for at any depth, in scene order. A path must begin at a root: "Arm/Hand"
// takes the root "Arm" and passes "Hand" to its transform.
SceneObject* Scene::Find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (const auto& root : roots_)
      if (SceneObject* found = FindByName(*root, nameOrPath)) return found;
    return nullptr;
  }
  const std::string_view first = nameOrPath.substr(0, slash);
  for (const auto& root : roots_) {
    // Several roots may share the first name, so the search goes on when the rest of the path is
    // not found under one of them.
    if (!root->activeInHierarchy() || root->name() != first) continue;
    if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1)))
      if (t->gameObject().activeInHierarchy()) return &t->gameObject();
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  auto all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  std::vector<const SceneObject*> stack;
  // Pushed in reverse so that the stack pops in scene order: roots A, B go in as B, A and A is
  // visited first. FindWithTag relies on this to return the first match.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    if (o->tag() == tag) out.push_back(const_cast<SceneObject*>(o));
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

}  // namespace sky
