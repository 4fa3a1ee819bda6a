#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldNative.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <functional>
#include <random>
#include <typeinfo>
#include <fmt/format.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/DebugLineCollector.h"
#include "platform/physics/DistanceConstraint.h"
#include "platform/physics/FieldError.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/PhysicsDispatcher.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

using Kind = PhysicsEntry::Kind;
constexpr int kAllGroups = -1;            // every collision object is in every group: the pair filter decides
constexpr float kDefaultInertiaRadius = 0.5f;  // m; a body without colliders turns like a sphere this size

uint8_t FreezeBits(const Rigidbody& b) {
  return static_cast<uint8_t>(b.freezePositionX | b.freezePositionY << 1 | b.freezePositionZ << 2 | b.freezeRotationX << 3 |
                              b.freezeRotationY << 4 | b.freezeRotationZ << 5);
}

btTransform WorldPose(const SceneObject& o) { return ToBt(o.transform().position(), o.transform().rotation()); }

// Where the entry's Bullet object is: its object's pose, moved to the shape of a shifted entry.
btTransform BulletPose(const PhysicsEntry& e) {
  btTransform pose = WorldPose(*e.object);
  if (e.shifted) pose.setOrigin(pose * ToBt(e.shift));
  return pose;
}

// The object's pose of a body from its Bullet body's.
btTransform ObjectPose(const PhysicsEntry& e, const btTransform& bulletPose) {
  if (!e.shifted) return bulletPose;
  return btTransform(bulletPose.getBasis(), bulletPose * -ToBt(e.shift));
}

bool RotationFrozen(const Rigidbody& b) { return b.freezeRotationX && b.freezeRotationY && b.freezeRotationZ; }

int DepthOf(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

bool IsZero(const Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// What a component is to the physics world, told by its dynamic type through the answers
// the component lookups keep per type. Used when an object's record is made, and for an
// object with more physics components than a record holds.
using Role = PhysicsRole;

Role RoleOf(Component& c) {
  if (c.As<Collider>(ComponentKind::QueryOf<Collider>())) return Role::Collider;
  if (c.As<Rigidbody>(ComponentKind::QueryOf<Rigidbody>())) return Role::Body;
  return Role::None;
}

// Empties a tree without freeing it, adding its nodes (inner nodes and leaves) to `into`.
void TakeTreeNodes(btDbvt& tree, std::vector<void*>& into) {
  std::vector<btDbvtNode*> stack;
  if (tree.m_root) stack.push_back(tree.m_root);
  while (!stack.empty()) {
    btDbvtNode* node = stack.back();
    stack.pop_back();
    into.push_back(node);
    if (node->isinternal()) {
      stack.push_back(node->childs[0]);
      stack.push_back(node->childs[1]);
    }
  }
  tree.m_root = nullptr;
  tree.m_leaves = 0;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene),
      native_(std::make_unique<Native>()),
      movingCells_(sizeof(btRigidBody), PhysicsConstants::kMovingCellsPerBlock),
      fixedCells_(sizeof(btCollisionObject), PhysicsConstants::kFixedCellsPerBlock) {}

PhysicsWorld::~PhysicsWorld() {
  // The scene's components are gone by now: release the Bullet side only.
  for (JointRecord& r : joints_)
    if (r.constraint) native_->world->removeConstraint(r.constraint.get());
  for (const auto& e : entries_)
    if (e->inWorld) RemoveFromBullet(*e);
}

// ---- registration ----------------------------------------------------------------

PhysicsEntry* PhysicsWorld::EntryOfBody(const Rigidbody& b) const { return b.native_ ? EntryOf(b.native_) : nullptr; }

PhysicsEntry& PhysicsWorld::NewEntry(int kind, SceneObject& object, Rigidbody* body) {
  // A body and the volumes riding it move every step: their cells are kept together.
  EntryPool& cells = body ? movingCells_ : fixedCells_;
  EntryPool::Handle entry = cells.Make(static_cast<Kind>(kind), object, body);
  if (entry->isBody()) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
    auto* rb = cells.BuildNative<btRigidBody>(*entry, info);
    rb->setFlags(rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);  // frozen axes must stay frozen
    rb->setSleepingThresholds(PhysicsConstants::kSleepLinear, PhysicsConstants::kSleepAngular);
    body->native_ = rb;
  } else {
    cells.BuildNative<btCollisionObject>(*entry);
  }
  entry->native->setUserPointer(entry.get());
  entry->layer = object.layer();
  entry->root = &object.transform().root()->gameObject();
  entry->slot = entries_.size();
  if (entry->isTrigger()) triggers_.Add(entry.get());
  if (entry->isBody()) bodies_.Add(entry.get());
  reshape_.Add(entry.get());  // new entries start without a shape
  object.transform().Watch();
  entries_.push_back(std::move(entry));
  writeOrderDirty_ = true;
  return *entries_.back();
}

void PhysicsWorld::DestroyEntry(PhysicsEntry& e) {
  if (e.inWorld) RemoveFromBullet(e);
  if (e.isBody() && e.body) e.body->native_ = nullptr;
  if (e.isBody() && e.state.kinematic) --kinematicBodies_;
  SetBelowBody(e, false);
  for (Collider* c : e.colliders)
    if (c->entry_ == &e) c->entry_ = nullptr;
  triggers_.Remove(&e);
  bodies_.Remove(&e);
  reshape_.Remove(&e);
  e.object->transform().Unwatch();
  const size_t slot = e.slot;
  std::swap(entries_[slot], entries_.back());
  entries_[slot]->slot = slot;
  entries_.pop_back();  // frees e
  writeOrderDirty_ = true;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (body.native_) return;
  NewEntry(static_cast<int>(Kind::Body), body.gameObject(), &body);
  RefreshRecord(body.gameObject());
  // Colliders already simulated below this body now belong to it.
  for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>())
    if (c->entry_ && OwnerBodyOf(*c) == &body) {
      Unplace(*c);
      Place(*c);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  PhysicsEntry* e = EntryOfBody(body);
  if (!e) return;
  if (scene().tearingDown()) ReleaseBulletForTeardown();
  for (JointRecord& r : joints_)
    if (r.entry == e) DropJoint(r);
  std::vector<Collider*> homeless = e->colliders;
  for (PhysicsEntry* trigger : triggers_)
    if (trigger->body == &body) homeless.push_back(trigger->colliders.front());
  for (Collider* c : homeless) Unplace(*c);
  DestroyEntry(*e);
  RefreshRecord(body.gameObject());
  for (Collider* c : homeless) Place(*c);
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.entry_) return;
  colliders_.Add(&c);
  c.world_ = this;
  RefreshRecord(c.gameObject());
  if (!c.fieldsTracked()) untracked_.Add(&c);
  c.transform().Watch();
  Place(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (!c.entry_) return;
  if (scene().tearingDown()) ReleaseBulletForTeardown();
  Unplace(c);
  colliders_.Remove(&c);
  fieldChecks_.Remove(&c);
  untracked_.Remove(&c);
  c.world_ = nullptr;
  RefreshRecord(c.gameObject());
  c.transform().Unwatch();
  contacts_.Forget(c);
}

// The scene is ending and every collider is about to leave one by one: taking each out of
// Bullet's trees and pair cache in turn cost more than the rest of a large level's teardown.
// The bodies (few) leave the world as usual; the statics and trigger volumes are let go with
// the whole Bullet world, whose trees and pairs are freed at once, and the world goes on
// empty for whatever the ending scene still asks of it.
void PhysicsWorld::ReleaseBulletForTeardown() {
  if (releasedForTeardown_) return;
  releasedForTeardown_ = true;
  for (JointRecord& r : joints_) DropJoint(r);
  std::vector<btBroadphaseProxy*> proxies;
  proxies.reserve(entries_.size());
  for (const auto& e : entries_) {
    if (!e->inWorld) continue;
    e->inWorld = false;
    if (btRigidBody* rb = e->rigid()) {
      native_->world->removeRigidBody(rb);
      continue;
    }
    proxies.push_back(e->native->getBroadphaseHandle());
    e->native->setBroadphaseHandle(nullptr);
  }
  // The pairs' contact algorithms and manifolds belong to the dispatcher, which stays.
  btOverlappingPairCache& pairs = *native_->broadphase->getOverlappingPairCache();
  btBroadphasePairArray& all = pairs.getOverlappingPairArray();
  for (int i = 0; i < all.size(); ++i) pairs.cleanOverlappingPair(all[i], &native_->dispatcher);
  native_->world->ForgetFixedObjects();
  // Bullet's broadphase allocates each proxy and tree node with btAlignedAlloc and frees
  // them in destroyProxy and its trees' clear, which would free the nodes in tree order:
  // nowhere near the order they lie in memory, so every free missed the cache. Taken out
  // of the trees and freed in address order with the proxies they were made beside, each
  // block merges with the one freed just before it, still in cache.
  std::vector<void*> blocks(proxies.begin(), proxies.end());
  for (btDbvt& tree : native_->broadphase->m_sets) TakeTreeNodes(tree, blocks);
  native_->MakeWorld();
  std::sort(blocks.begin(), blocks.end(), std::less<>());  // std::less: a total order on any pointers
  for (void* block : blocks) btAlignedFree(block);
}

void PhysicsWorld::QueueFieldCheck(Collider& c) { fieldChecks_.Add(&c); }

void PhysicsWorld::SetShiftBodies(bool shift) {
  if (shift == shiftBodies_) return;
  shiftBodies_ = shift;
  for (const auto& e : entries_) MarkShapeDirty(*e);  // each built again under the new setting
}

void PhysicsWorld::AddJoint(Joint& joint) {
  JointRecord r;
  r.joint = &joint;
  joints_.push_back(std::move(r));
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  for (JointRecord& r : joints_)
    if (r.joint == &joint) DropJoint(r);
  std::erase_if(joints_, [&](const JointRecord& r) { return r.joint == &joint; });
}

void PhysicsWorld::AddConstantForce(ConstantForce& force) { constantForces_.push_back(&force); }
void PhysicsWorld::RemoveConstantForce(ConstantForce& force) { std::erase(constantForces_, &force); }

void PhysicsWorld::OnObjectDestroyed(SceneObject& object) {
  // Components unregister when they are deactivated, which destruction does first; this
  // only guards against anything left behind.
  for (auto* collider : object.GetComponents<Collider>()) RemoveCollider(*collider);
  for (auto* body : object.GetComponents<Rigidbody>()) RemoveBody(*body);
  for (auto* joint : object.GetComponents<Joint>()) RemoveJoint(*joint);
  for (auto* force : object.GetComponents<ConstantForce>()) RemoveConstantForce(*force);
}

// ---- placement -------------------------------------------------------------------

// Only objects with a body get a record: they are the ones with many other components (a
// character's renderers, animator and controllers); an object with colliders alone is told
// by its few components, which the step reads anyway, and the table stays small.
void PhysicsWorld::RefreshRecord(SceneObject& object) {
  std::vector<ObjectRecords::Item> items;
  bool body = false;
  for (const auto& comp : object.components()) {
    const Role role = RoleOf(*comp);
    const bool registered = role == Role::Collider ? static_cast<Collider&>(*comp).world_ == this
                            : role == Role::Body   ? static_cast<Rigidbody&>(*comp).native_ != nullptr
                                                   : false;
    if (registered) items.push_back({comp.get(), role});
    body = body || (registered && role == Role::Body);
  }
  if (!body) items.clear();
  records_.Set(object, items);
}

// Calls fn(Component&, Role) for each collider and body of the object that may be
// registered (the callers check), in its component order. fn may place colliders again,
// but not register or unregister any.
template <class Fn>
void PhysicsWorld::ForEachRegistered(const SceneObject& object, Fn&& fn) const {
  const ObjectRecords::Record* record = records_.Find(object);
  if (!record || record->crowded) {
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i)
      if (const Role role = RoleOf(*components[i]); role != Role::None) fn(*components[i], role);
    return;
  }
  const ObjectRecords::Record copy = *record;  // the table may move while fn runs
  for (size_t i = 0; i < copy.count; ++i) fn(*copy.components[i], copy.roles[i]);
}

Rigidbody* PhysicsWorld::OwnerBodyOf(const Collider& c) const {
  for (const SceneObject* o = &c.gameObject(); o; o = o->parent()) {
    Rigidbody* owner = nullptr;
    ForEachRegistered(*o, [&](Component& comp, Role role) {
      if (!owner && role == Role::Body && static_cast<Rigidbody&>(comp).native_) owner = static_cast<Rigidbody*>(&comp);
    });
    if (owner) return owner;
  }
  return nullptr;
}

// Whether OwnerBodyOf(c) is still the body c was placed with. A body registered on c's
// object, or on one between it and that body, places c again when it is added, and so does
// that body when it goes: only a change of hierarchy can change the owner, and then walking
// up from c no longer reaches the body's object, or passes another body on the way.
bool PhysicsWorld::StillOwnedBy(const Collider& c, const Rigidbody* placedWith) const {
  if (!placedWith) return OwnerBodyOf(c) == nullptr;
  const SceneObject* top = &placedWith->gameObject();
  const SceneObject* o = &c.gameObject();
  if (o == top) return true;
  for (o = o->parent(); o && o != top; o = o->parent()) {
    bool hasBody = false;
    ForEachRegistered(*o, [&](Component& comp, Role role) { hasBody |= role == Role::Body && static_cast<Rigidbody&>(comp).native_; });
    if (hasBody) return OwnerBodyOf(c) == placedWith;
  }
  return o ? true : OwnerBodyOf(c) == placedWith;
}

// The collider's pose in its body's frame, composed from the local transforms between the two
// only: it does not depend on where the body is, so a body moving leaves it equal bit for bit
// (no tolerance needed), while any change along the chain shows. Identity without a body.
ColliderPose PhysicsWorld::PoseInBody(const Collider& c, const Rigidbody* body) {
  ColliderPose pose;
  if (!body) return pose;
  const Transform* stop = &body->gameObject().transform();
  for (const Transform* t = &c.transform(); t && t != stop; t = t->parent()) {
    pose.position = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), pose.position);
    pose.rotation = t->localRotation() * pose.rotation;
  }
  return pose;
}

void PhysicsWorld::Place(Collider& c) {
  Rigidbody* owner = OwnerBodyOf(c);
  c.builtTrigger_ = c.isTrigger;
  c.builtParams_ = c.shapeParams();
  c.stamp_ = c.transform().changeStamp();
  c.builtScale_ = AbsScale(c.transform().lossyScale());
  bool belowBody = false;
  if (owner && !c.isTrigger && !c.canMove()) {
    ReportBadField(c, "isTrigger", "this shape only works without a physics body; it stays where it is placed instead of moving with '" +
                                       owner->gameObject().Path() + "'");
    owner = nullptr;
    belowBody = true;
  }
  c.builtInBody_ = PoseInBody(c, c.isTrigger ? nullptr : owner);
  if (owner && !c.isTrigger) {
    PhysicsEntry& e = *EntryOfBody(*owner);
    e.colliders.push_back(&c);
    MarkShapeDirty(e);
    c.entry_ = &e;
    return;
  }
  PhysicsEntry& e = NewEntry(static_cast<int>(c.isTrigger ? Kind::Trigger : Kind::Static), c.gameObject(), c.isTrigger ? owner : nullptr);
  e.colliders.push_back(&c);
  c.entry_ = &e;
  SetBelowBody(e, belowBody);
}

void PhysicsWorld::SetBelowBody(PhysicsEntry& e, bool below) {
  if (e.belowBody == below) return;
  e.belowBody = below;
  staticsBelowBodies_ += below ? 1 : -1;
}

void PhysicsWorld::Unplace(Collider& c) {
  PhysicsEntry* e = c.entry_;
  if (!e) return;
  c.entry_ = nullptr;
  if (e->isBody()) {
    std::erase(e->colliders, &c);
    MarkShapeDirty(*e);
  } else {
    DestroyEntry(*e);
  }
}

// ---- scene → Bullet --------------------------------------------------------------

void PhysicsWorld::SyncTransforms() { SyncScene(); }

void PhysicsWorld::SyncScene() {
  ridingTriggersStale_ = false;  // the moved objects below include them
  // Lists may change under the walks (a collider placed again makes and drops entries):
  // walk by index.
  for (size_t i = 0; i < fieldChecks_.size(); ++i) CheckColliderFields(*fieldChecks_[i]);
  fieldChecks_.Clear();
  for (size_t i = 0; i < untracked_.size(); ++i) CheckColliderFields(*untracked_[i]);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    PhysicsEntry& e = *bodies_[i];
    if (e.shapeDirty) continue;  // settings and pose follow the new shape below
    PushBodySettings(e);
    PushPose(e);
  }
  const std::vector<Transform*>& moved = scene().movedTransforms();
  for (size_t i = 0; i < moved.size(); ++i) SyncMovedObject(moved[i]->gameObject(), true);
  scene().ClearMovedTransforms();
  const size_t rebuilt = reshape_.size();
  if (rebuilt >= PhysicsConstants::kTreeRebuildCount) {
    // Bullet puts each new object into its bounds trees one insert at a time. In a level's
    // own order (rows of buildings) that grows deep trees and every insert gets slower
    // (seconds for 100,000 objects); in a shuffled order they stay shallow. The shapes are
    // made in the level's order, which is the order they are freed in at its end. The seed
    // is fixed, so a level builds the same way every run.
    std::vector<PhysicsEntry*> batch = reshape_.items();
    reshape_.Clear();
    for (PhysicsEntry* e : batch) BuildShape(*e);
    std::shuffle(batch.begin(), batch.end(), std::mt19937(PhysicsConstants::kBuildOrderSeed));
    for (PhysicsEntry* e : batch) Enter(*e);
  }
  while (!reshape_.empty()) {
    PhysicsEntry& e = *reshape_[reshape_.size() - 1];
    reshape_.Remove(&e);
    Rebuild(e);
  }
  if (rebuilt >= PhysicsConstants::kTreeRebuildCount) native_->broadphase->optimize();
  for (JointRecord& r : joints_) SyncJoint(r);
  if (writeOrderDirty_) SortWriteOrder();
}

// The entries and colliders of an object that moved (or changed layer) since the last sync.
// Without dynamicToo (after the step): what the written-back bodies carried along, except
// trigger volumes riding a body. Nothing reads those before the next sync pushes them again,
// the step's own overlaps having been found, but a query that asks for triggers: it pushes
// them first (PushRidingTriggers).
void PhysicsWorld::SyncMovedObject(SceneObject& object, bool dynamicToo) {
  ForEachRegistered(object, [&](Component& comp, Role role) {
    PhysicsEntry* e = nullptr;
    if (role == Role::Collider) {
      auto& c = static_cast<Collider&>(comp);
      if (!c.entry_) return;
      if (dynamicToo) CheckColliderMove(c);
      e = c.entry_ && !c.entry_->isBody() ? c.entry_ : nullptr;
    } else if (role == Role::Body) {
      e = EntryOfBody(static_cast<Rigidbody&>(comp));
    }
    if (!e || (!dynamicToo && e->isDynamic())) return;
    if (!dynamicToo && e->isTrigger() && e->body) {
      ridingTriggersStale_ = true;
      return;
    }
    if (e->layer != object.layer()) {
      e->layer = object.layer();
      MarkShapeDirty(*e);  // re-adding refreshes Bullet's pairs under the new layer
    }
    PushPose(*e);
  });
}

void PhysicsWorld::CheckColliderFields(Collider& c) {
  if (c.isTrigger != c.builtTrigger_) {
    Unplace(c);
    Place(c);
    return;
  }
  if (!(c.shapeParams() == c.builtParams_)) {
    c.builtParams_ = c.shapeParams();
    MarkShapeDirty(*c.entry_);
  }
}

void PhysicsWorld::CheckColliderMove(Collider& c) {
  PhysicsEntry* e = c.entry_;
  const uint64_t stamp = c.transform().changeStamp();
  if (stamp == c.stamp_) return;
  if (e->isBody() && &c.gameObject() == e->object && stamp == e->stamp) {
    // The body's own pose, pushed already: the collider moved with it and stays its own, but
    // the object may have been scaled.
    CheckColliderShape(c, *e);
    return;
  }
  c.stamp_ = stamp;
  const Rigidbody* placedWith = e->isBody() || e->isTrigger() ? e->body : nullptr;
  if (e->kind == Kind::Static && !c.canMove()) {
    SetBelowBody(*e, OwnerBodyOf(c) != nullptr);  // moved under a body, or out from under one: it stays static
  } else if (!StillOwnedBy(c, placedWith)) {
    Unplace(c);  // moved under another body, or out from under its own
    Place(c);
    return;
  }
  CheckColliderShape(c, *e);
}

// A written-back body changes every descendant's stamp; only a collider that really moved
// within its body (or was scaled) needs the body's shape built again.
void PhysicsWorld::CheckColliderShape(Collider& c, PhysicsEntry& e) {
  const Vector3 scale = AbsScale(c.transform().lossyScale());
  const ColliderPose inBody = PoseInBody(c, e.isBody() ? e.body : nullptr);
  if (!(scale == c.builtScale_) || !(inBody == c.builtInBody_)) {
    c.builtScale_ = scale;
    c.builtInBody_ = inBody;
    MarkShapeDirty(e);
  }
}

void PhysicsWorld::Rebuild(PhysicsEntry& e) {
  BuildShape(e);
  Enter(e);
}

void PhysicsWorld::Enter(PhysicsEntry& e) {
  Readd(e);
  if (e.isBody()) PushBodySettings(e);
  PushPose(e);
}

void PhysicsWorld::BuildShape(PhysicsEntry& e) {
  ++shapeBuilds_;
  e.shapeDirty = false;
  e.parts.clear();
  e.shape.reset();  // frees the entry's shape room for the new shape
  e.compound = false;
  e.shifted = false;
  if (e.isBody()) {
    BuildBodyShape(e);
  } else {
    Collider& c = *e.colliders.front();
    ShapePtr part = c.CreateShape(c.builtScale_, &e.shapeSpace);
    const Vector3 offset = Vector3::Scale(c.center, c.transform().lossyScale());
    if (IsZero(offset)) {
      e.shape = std::move(part);
    } else if (shiftBodies_) {
      // Set off its object's origin: the shape alone at the object's pose moved by the offset,
      // where it would otherwise be a compound of one part. The part's pose is the same either
      // way (the object's rotation, the offset turned by it), but a compound's every pair test
      // goes through the compound's own test and its part's bounds first: a sensor volume
      // raised onto its character pairs with the ground and the buildings beside it every step.
      e.shape = std::move(part);
      e.shifted = true;
      e.shift = offset;
    } else {
      ShapePtr compound = MakeShape<btCompoundShape>(nullptr, false, 1);
      static_cast<btCompoundShape&>(*compound).addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)), part.get());
      e.parts.push_back(std::move(part));
      e.shape = std::move(compound);
      e.compound = true;
    }
    e.native->setCollisionShape(e.shape.get());
    int flags = e.native->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |= e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.native->setCollisionFlags(flags);
    // As Bullet does for its own static bodies: a static solid counts as asleep, so piles
    // of sleeping bodies on it are not tested again every step. Volumes stay awake: they
    // must keep seeing sleeping bodies inside them.
    e.native->forceActivationState(e.kind == Kind::Static ? ISLAND_SLEEPING : ACTIVE_TAG);
  }
  e.state.mass = -1;  // mass properties depend on the shape
}

void PhysicsWorld::BuildBodyShape(PhysicsEntry& e) {
  const Transform& bodyT = e.object->transform();
  const Quaternion toBody = bodyT.rotation().Inverse();
  const bool alone = e.colliders.size() == 1 && &e.colliders.front()->gameObject() == e.object;
  const bool single = alone && IsZero(e.colliders.front()->center);
  if (e.colliders.empty()) {
    e.shape = MakeShape<btEmptyShape>(&e.shapeSpace);
  } else if (single) {
    e.shape = e.colliders.front()->CreateShape(e.colliders.front()->builtScale_, &e.shapeSpace);
  } else if (alone && shiftBodies_ && RotationFrozen(*e.body)) {
    // A one-part compound costs a compound pair test and a parts tree on every contact.
    const Collider& c = *e.colliders.front();
    e.shape = c.CreateShape(c.builtScale_, &e.shapeSpace);
    e.shifted = true;
    e.shift = Vector3::Scale(c.center, bodyT.lossyScale());
  } else {
    ShapePtr compound = MakeShape<btCompoundShape>(nullptr, false, static_cast<int>(e.colliders.size()));
    auto& parts = static_cast<btCompoundShape&>(*compound);
    for (Collider* c : e.colliders) {
      const Transform& t = c->transform();
      const Vector3 centre = t.position() + t.rotation() * Vector3::Scale(c->center, t.lossyScale());
      const Quaternion localRot = (toBody * t.rotation()).Normalized();
      ShapePtr part = c->CreateShape(c->builtScale_, &e.shapeSpace);  // the first part in the entry's room
      parts.addChildShape(ToBt(toBody * (centre - bodyT.position()), localRot), part.get());
      e.parts.push_back(std::move(part));
    }
    e.shape = std::move(compound);
    e.compound = true;
  }
  e.native->setCollisionShape(e.shape.get());
}

void PhysicsWorld::Readd(PhysicsEntry& e) {
  // Placed before it is added: Bullet pairs a new object with everything its bounds
  // overlap at once, and a level's worth of objects all added at the origin would pair
  // with each other (quadratic), to be unpaired again when they are moved.
  const btTransform pose = BulletPose(e);
  e.native->setWorldTransform(pose);
  e.native->setInterpolationWorldTransform(pose);
  if (e.inWorld) RemoveFromBullet(e);
  // Statics and trigger volumes are fixed objects: Bullet's per-step walks skip them.
  if (btRigidBody* rb = e.rigid()) native_->world->addRigidBody(rb, kAllGroups, kAllGroups);
  else native_->world->AddFixedObject(e.native.get(), kAllGroups, kAllGroups);
  e.inWorld = true;
  e.stamp = ~uint64_t{0};  // push the pose again
}

void PhysicsWorld::RemoveFromBullet(PhysicsEntry& e) {
  if (btRigidBody* rb = e.rigid()) native_->world->removeRigidBody(rb);
  else native_->world->RemoveFixedObject(e.native.get());
}

void PhysicsWorld::PushMassAndKind(PhysicsEntry& e) {
  Rigidbody& b = *e.body;
  btRigidBody& rb = *e.rigid();
  float mass = b.mass;
  if (!(mass >= PhysicsConstants::kMinMass)) {
    if (mass != e.state.mass) ReportBadField(b, "mass", fmt::format("must be above 0, got {}; using {}", mass, PhysicsConstants::kMinMass));
    mass = PhysicsConstants::kMinMass;
  }
  const bool wasKinematic = e.state.kinematic;
  if (wasKinematic != b.isKinematic) kinematicBodies_ += b.isKinematic ? 1 : -1;
  e.state.mass = b.mass;
  e.state.kinematic = b.isKinematic;
  native_->world->removeRigidBody(&rb);
  if (b.isKinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    if (e.colliders.empty()) {
      inertia = btVector3(1, 1, 1) * (0.4f * mass * kDefaultInertiaRadius * kDefaultInertiaRadius);
    } else if (e.shifted) {
      // What the one-part compound had (its parts' bounds as a box).
      btCompoundShape asPart(false, 1);
      asPart.addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(e.shift)), rb.getCollisionShape());
      asPart.calculateLocalInertia(mass, inertia);
    } else {
      rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(mass, inertia);
    rb.forceActivationState(ACTIVE_TAG);
    if (wasKinematic) e.state.velocity = Vector3{1e30f, 0, 0};  // push the velocity field again
  }
  rb.updateInertiaTensor();
  native_->world->addRigidBody(&rb, kAllGroups, kAllGroups);
  e.state.gravity = !b.useGravity;  // addRigidBody reset the body's gravity
  writeOrderDirty_ = true;
}

void PhysicsWorld::PushBodySettings(PhysicsEntry& e) {
  Rigidbody& b = *e.body;
  btRigidBody& rb = *e.rigid();
  if (b.mass != e.state.mass || b.isKinematic != e.state.kinematic) PushMassAndKind(e);
  if (b.useGravity != e.state.gravity) {
    e.state.gravity = b.useGravity;
    rb.setFlags(b.useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.useGravity ? ToBt(PhysicsConstants::kGravity) : btVector3(0, 0, 0));
  }
  if (const uint8_t bits = FreezeBits(b); bits != e.state.freezes) {
    e.state.freezes = bits;
    // Freed to turn, a shifted body turns about its origin again: a compound; frozen, the other way round.
    const Collider* one = e.colliders.size() == 1 ? e.colliders.front() : nullptr;
    if (one && &one->gameObject() == e.object && !IsZero(one->center) && (shiftBodies_ && RotationFrozen(b)) != e.shifted) MarkShapeDirty(e);
    rb.setLinearFactor(btVector3(!b.freezePositionX, !b.freezePositionY, !b.freezePositionZ));
    rb.setAngularFactor(btVector3(!b.freezeRotationX, !b.freezeRotationY, !b.freezeRotationZ));
  }
  if (b.continuousCollision != e.state.ccd) {
    e.state.ccd = b.continuousCollision;
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const btScalar radius = std::max(btScalar(PhysicsConstants::kMinExtent), half[half.minAxis()] * PhysicsConstants::kCcdShare);
    rb.setCcdMotionThreshold(b.continuousCollision ? radius : 0);
    rb.setCcdSweptSphereRadius(b.continuousCollision ? radius : 0);
  }
}

void PhysicsWorld::MarkShapeDirty(PhysicsEntry& e) {
  e.shapeDirty = true;
  reshape_.Add(&e);
}

void PhysicsWorld::PushPose(PhysicsEntry& e) {
  if (e.shapeDirty || !e.inWorld) return;  // not in Bullet as it is: pushed when the shape is rebuilt
  if (e.body && e.isBody()) {
    Rigidbody& b = *e.body;
    if (b.movePosition_) e.object->transform().SetPosition(*b.movePosition_);
    if (b.moveRotation_) e.object->transform().SetRotation(*b.moveRotation_);
    b.movePosition_.reset();
    b.moveRotation_.reset();
  }
  const uint64_t stamp = e.object->transform().changeStamp();
  if (stamp == e.stamp) return;
  e.stamp = stamp;
  e.root = &e.object->transform().root()->gameObject();  // moves by code include reparenting
  const btTransform pose = BulletPose(e);
  e.native->setWorldTransform(pose);
  if (e.isDynamic()) {
    // Moved by code: a teleport, not a motion to sweep or to derive a velocity from.
    e.native->setInterpolationWorldTransform(pose);
    e.native->activate(true);
    if (DepthOf(*e.object) != e.depth) writeOrderDirty_ = true;  // reparented: parents are written first
  }
  if (e.isBody()) return;
  // A volume riding a body moves whenever its body does: its leaf is kept among the moving
  // leaves rather than going to the statics' tree whenever the body rests for a step, and
  // back (a remove and an insert in that tree each way) when it moves on.
  if (e.isTrigger() && e.body) native_->broadphase->KeepMoving(e.native->getBroadphaseHandle());
  native_->world->updateSingleAabb(e.native.get());
}

void PhysicsWorld::SyncJoint(JointRecord& r) {
  Joint& j = *r.joint;
  Rigidbody* body = j.connectedBody.get();
  PhysicsEntry* e = body ? EntryOfBody(*body) : nullptr;
  const bool usable = e && e->isDynamic();
  const float wanted = j.distance;
  if (r.constraint && (r.entry != e || !usable || !(r.anchor == j.connectedAnchor) || !(r.localPoint == j.anchor) ||
                       r.distance != wanted || r.rope != j.rope))
    DropJoint(r);
  if (r.constraint || !usable) return;
  btRigidBody& rb = *e->rigid();
  const btVector3 held = ObjectPose(*e, rb.getCenterOfMassTransform()) * ToBt(j.anchor);
  const btScalar length = wanted > 0 ? wanted : (held - ToBt(j.connectedAnchor)).length();
  const btVector3 onBody = e->shifted ? ToBt(j.anchor - e->shift) : ToBt(j.anchor);  // in the Bullet body's frame
  r.constraint = std::make_unique<DistanceConstraint>(rb, onBody, ToBt(j.connectedAnchor), length, j.rope, PhysicsConstants::kJointErp);
  native_->world->addConstraint(r.constraint.get());
  r.entry = e;
  r.anchor = j.connectedAnchor;
  r.localPoint = j.anchor;
  r.distance = wanted;
  r.rope = j.rope;
  ++e->jointCount;
  j.heldLength_ = static_cast<float>(length);
  rb.activate(true);
}

void PhysicsWorld::DropJoint(JointRecord& r) {
  if (!r.constraint) return;
  native_->world->removeConstraint(r.constraint.get());
  r.constraint.reset();
  if (r.entry) --r.entry->jointCount;
  r.entry = nullptr;
  r.joint->heldLength_ = 0;
}

void PhysicsWorld::SortWriteOrder() {
  writeOrder_.clear();
  for (const auto& e : entries_) {
    if (!e->isBody()) continue;
    e->depth = DepthOf(*e->object);
    writeOrder_.push_back(e.get());
  }
  // Ties in list order, without the buffer a stable sort takes.
  std::sort(writeOrder_.begin(), writeOrder_.end(), [](const PhysicsEntry* a, const PhysicsEntry* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->slot < b->slot;
  });
  writeOrderDirty_ = false;
}

// ---- the step --------------------------------------------------------------------

void PhysicsWorld::ApplyConstantForces() {
  for (size_t i = 0; i < constantForces_.size(); ++i) constantForces_[i]->Apply();
}

void PhysicsWorld::ApplyBodyInputs(PhysicsEntry& e, float dt) {
  Rigidbody& b = *e.body;
  btRigidBody& rb = *e.rigid();
  e.touching = false;
  if (!e.isDynamic()) {
    b.pendingForce_ = b.pendingTorque_ = Vector3{};
    return;
  }
  if (!(b.velocity == e.state.velocity)) {
    rb.setLinearVelocity(ToBt(b.FrozenLinear(b.velocity)));
    rb.activate(true);
  }
  if (!(b.angularVelocity == e.state.angularVelocity)) {
    rb.setAngularVelocity(ToBt(b.FrozenAngular(b.angularVelocity)));
    rb.activate(true);
  }
  if (!IsZero(b.pendingForce_)) rb.applyCentralForce(ToBt(b.pendingForce_));
  if (!IsZero(b.pendingTorque_)) rb.applyTorque(ToBt(b.pendingTorque_));
  b.pendingForce_ = b.pendingTorque_ = Vector3{};
  if (b.drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() / (1 + b.drag * dt));
  if (b.angularDrag > 0) rb.setAngularVelocity(rb.getAngularVelocity() / (1 + b.angularDrag * dt));
  e.state.velocity = FromBt(rb.getLinearVelocity());  // what the step starts from, for collisions
}

void PhysicsWorld::WriteBack(PhysicsEntry& e, float dt) {
  if (!e.isDynamic()) return;
  Rigidbody& b = *e.body;
  btRigidBody& rb = *e.rigid();
  if (rb.isActive()) {
    btTransform pose = rb.getWorldTransform();
    if (b.useGravity && !e.touching && e.jointCount == 0) {
      // Exact ballistic drift: take back the extra ½·g·dt² of the symplectic step.
      pose.getOrigin() -= ToBt(PhysicsConstants::kGravity) * (0.5f * dt * dt) * rb.getLinearFactor();
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
    }
    const btTransform objectPose = ObjectPose(e, pose);
    e.object->transform().SetPositionAndRotation(FromBt(objectPose.getOrigin()), FromBt(objectPose.getRotation()));
    e.stamp = e.object->transform().changeStamp();
  }
  b.velocity = e.state.velocity = FromBt(rb.getLinearVelocity());
  b.angularVelocity = e.state.angularVelocity = FromBt(rb.getAngularVelocity());
}

void PhysicsWorld::PushRidingTriggers() {
  if (!ridingTriggersStale_) return;
  ridingTriggersStale_ = false;
  const std::vector<Transform*>& moved = scene().movedTransforms();
  for (size_t i = 0; i < moved.size(); ++i)
    ForEachRegistered(moved[i]->gameObject(), [&](Component& comp, Role role) {
      if (role != Role::Collider) return;
      PhysicsEntry* e = static_cast<Collider&>(comp).entry_;
      if (e && e->isTrigger() && e->body) PushPose(*e);
    });
}

void PhysicsWorld::FollowObjects() {
  // What the written-back bodies carried along. The queue stays for the next sync, which
  // also sees these poses pushed already. It holds the written-back objects and the watched
  // ones below them only: all that can follow them is a kinematic body, a static shape that
  // cannot move with a body, and a volume riding a body. Without the first two (a crowd of
  // characters with their probes), only the volumes are left, and they wait for the next
  // sync (or a query that sees triggers) anyway.
  if (kinematicBodies_ == 0 && staticsBelowBodies_ == 0) {
    ridingTriggersStale_ = ridingTriggersStale_ || !triggers_.empty();
    return;
  }
  const std::vector<Transform*>& moved = scene().movedTransforms();
  for (size_t i = 0; i < moved.size(); ++i) SyncMovedObject(moved[i]->gameObject(), false);
}

void PhysicsWorld::PhysicsStep(float dt) {
  PrefetchStep();
  SyncScene();
  ApplyConstantForces();
  for (PhysicsEntry* e : writeOrder_) ApplyBodyInputs(*e, dt);
  native_->world->stepSimulation(dt, 0, dt);
  contacts_.Collect(native_->dispatcher);
  for (PhysicsEntry* e : writeOrder_) WriteBack(*e, dt);
  FollowObjects();
  contacts_.Deliver();
}

int PhysicsWorld::solverGroupCount() const { return native_->solver.lastStepGroups(); }
int PhysicsWorld::solverIterationCount() const { return native_->solver.lastStepIterations(); }

// ---- debug view ------------------------------------------------------------------

void PhysicsWorld::DrawDebug(const DebugLineSink& sink) {
  PushRidingTriggers();
  DebugLineCollector collector(sink);
  native_->world->setDebugDrawer(&collector);
  native_->world->debugDrawWorld();
  native_->world->setDebugDrawer(nullptr);
  constexpr Color kJointColor{1, 1, 0};
  for (const JointRecord& r : joints_)
    if (r.constraint && r.entry)
      sink({r.anchor, FromBt(ObjectPose(*r.entry, r.entry->rigid()->getCenterOfMassTransform()) * ToBt(r.localPoint)), kJointColor});
}

}  // namespace sky
