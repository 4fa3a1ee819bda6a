#pragma once
// The physics of one scene, on a Bullet discrete dynamics world. Created on first use
// with scene.System<PhysicsWorld>(); the physics components register themselves.
//
// A step (PhysicsStep), top to bottom:
//   1. sync the scene into Bullet: colliders placed in their bodies (or static), shapes
//      rebuilt when their fields or scale changed, objects moved by code pushed, body
//      settings and velocities written by code pushed, joints (re)built. Moves are read
//      from the scene's queue of moved watched transforms and field changes from the
//      world's queue of written colliders, so statics that stay put cost nothing; every
//      body's settings are compared (and a mesh collider's vertex lists).
//   2. constant forces, then pending forces, then drag: v ← v / (1 + drag·dt)
//   3. one Bullet step of exactly dt
//   4. contacts read from Bullet's manifolds
//   5. dynamic bodies' poses and velocities written back (parents first); kinematic
//      bodies, triggers and static colliders whose objects moved follow them
//   6. trigger and collision callbacks
// Bullet's own damping is 0. Free-flying bodies get the exact ballistic drift
// (½·g·dt² per step, where Bullet's symplectic step would add g·dt²), so a fall matches
// ½·g·t²; bodies in contact or held by a joint keep Bullet's integration.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SlotList.h"
#include "platform/physics/Collider.h"
#include "platform/physics/EntryPool.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/ObjectRecords.h"
#include "platform/physics/DebugLine.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneSystem.h"

namespace sky {

class ConstantForce;
class DistanceConstraint;
class Joint;
class Rigidbody;
class SceneObject;

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void PhysicsStep(float stepSeconds) override;
  void OnObjectDestroyed(SceneObject& object) override;

  // Registration, by the components while they are active and enabled.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);  // ends its contacts with a leave
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void AddConstantForce(ConstantForce& force);
  void RemoveConstantForce(ConstantForce& force);
  // A registered collider's field was written: its fields are checked before the next step.
  void QueueFieldCheck(Collider& collider);

  // Queries against the last synced state. Triggers are skipped unless asked for; a
  // ray that starts inside a collider does not report it.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               LayerMask mask = Layers::DefaultRaycastMask(), bool hitTriggers = false);
  bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask mask = Layers::DefaultRaycastMask(),
                bool hitTriggers = false);
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask = Layers::DefaultRaycastMask(),
                                       bool includeTriggers = false);
  // On (the default), queries that cover a small region are answered from a grid of the
  // objects' bounds; off, every query walks Bullet's bounds trees. The answers are the same.
  void UseQueryGrid(bool on);
  // Pushes objects moved by code into Bullet now (every step does it first anyway).
  void SyncTransforms();

  // A body whose one collider sits on its own object off its origin (a character's capsule
  // raised onto its feet), with every rotation frozen, is simulated as that shape alone,
  // shifted by the collider's centre, where it would otherwise be a compound of one part:
  // it moves the same, for less. So is a static collider or a trigger volume set off its
  // object's origin (a character's sensor raised to its chest), whatever its rotation. On
  // by default; off, every such body and collider is a compound.
  void SetShiftBodies(bool shift);
  bool shiftBodies() const { return shiftBodies_; }

  // Wireframes of every shape, contact normals and joint lines.
  void DrawDebug(const DebugLineSink& sink);

  size_t contactPairCount() const { return contacts_.pairCount(); }
  // Of the last step: the solver's groups of islands and their iterations, summed.
  int solverGroupCount() const;
  int solverIterationCount() const;
  // Shapes built so far (each build re-enters the object into Bullet and drops its contacts).
  size_t shapeBuildCount() const { return shapeBuilds_; }

 private:
  struct Native;
  struct JointRecord {
    Joint* joint = nullptr;
    std::unique_ptr<DistanceConstraint> constraint;
    PhysicsEntry* entry = nullptr;
    Vector3 anchor, localPoint;
    float distance = 0;
    bool rope = false;
  };

  // The colliders and body of an object: from its record if it has one (objects with a body).
  void RefreshRecord(SceneObject& object);
  template <class Fn>
  void ForEachRegistered(const SceneObject& object, Fn&& fn) const;

  // Placement of colliders into entries.
  Rigidbody* OwnerBodyOf(const Collider& c) const;
  bool StillOwnedBy(const Collider& c, const Rigidbody* placedWith) const;
  static ColliderPose PoseInBody(const Collider& c, const Rigidbody* body);
  void Place(Collider& c);
  void Unplace(Collider& c);
  PhysicsEntry& NewEntry(int kind, SceneObject& object, Rigidbody* body);
  void DestroyEntry(PhysicsEntry& e);
  void SetBelowBody(PhysicsEntry& e, bool below);
  PhysicsEntry* EntryOfBody(const Rigidbody& b) const;

  // Step stages.
  void SyncScene();
  void CheckColliderFields(Collider& c);
  void CheckColliderMove(Collider& c);
  void CheckColliderShape(Collider& c, PhysicsEntry& e);
  void SyncMovedObject(SceneObject& object, bool dynamicToo);
  void MarkShapeDirty(PhysicsEntry& e);
  void Rebuild(PhysicsEntry& e);  // BuildShape, then Enter
  void Enter(PhysicsEntry& e);    // into Bullet with its settings and pose
  void BuildShape(PhysicsEntry& e);
  void BuildBodyShape(PhysicsEntry& e);
  void Readd(PhysicsEntry& e);
  void RemoveFromBullet(PhysicsEntry& e);
  void ReleaseBulletForTeardown();
  void PushBodySettings(PhysicsEntry& e);
  void PushMassAndKind(PhysicsEntry& e);
  void PushPose(PhysicsEntry& e);
  void SyncJoint(JointRecord& r);
  void DropJoint(JointRecord& r);
  void ApplyConstantForces();
  void ApplyBodyInputs(PhysicsEntry& e, float dt);
  void WriteBack(PhysicsEntry& e, float dt);
  void FollowObjects();
  void PushRidingTriggers();  // for queries that see triggers, between steps
  void SortWriteOrder();
  // Before a step: the lines it will read asked for together (PhysicsWorldPrefetch.cpp).
  void PrefetchStep() const;
  void PrefetchPairs() const;
  template <class Fn>
  void ForEachMovingEntry(Fn&& fn) const;

  std::unique_ptr<Native> native_;
  size_t shapeBuilds_ = 0;
  // The entries' cells: bodies and the volumes riding them, and the rest (made before the
  // entries, which go back to them first).
  EntryPool movingCells_;
  EntryPool fixedCells_;
  // Entries and colliders leave their lists in O(1), the last one taking the hole.
  std::vector<EntryPool::Handle> entries_;
  SlotList<PhysicsEntry, &PhysicsEntry::triggerSlot> triggers_;  // the Trigger entries
  SlotList<PhysicsEntry, &PhysicsEntry::bodySlot> bodies_;        // the Body entries
  SlotList<PhysicsEntry, &PhysicsEntry::reshapeSlot> reshape_;    // entries whose shape is to be rebuilt
  std::vector<PhysicsEntry*> writeOrder_;  // dynamic-capable bodies, parents first
  bool writeOrderDirty_ = true;
  bool releasedForTeardown_ = false;  // the scene is ending and Bullet's objects were let go at once
  bool shiftBodies_ = true;
  bool ridingTriggersStale_ = false;  // volumes riding bodies moved by the last step, not yet pushed
  size_t kinematicBodies_ = 0;     // body entries pushed as kinematic
  size_t staticsBelowBodies_ = 0;  // Static entries with belowBody
  SlotList<Collider, &Collider::worldSlot_> colliders_;
  ObjectRecords records_;  // the registered colliders and body of each object with a body
  SlotList<Collider, &Collider::fieldCheckSlot_> fieldChecks_;  // colliders whose fields were written
  SlotList<Collider, &Collider::untrackedSlot_> untracked_;     // colliders whose fields are compared every step
  std::vector<JointRecord> joints_;
  std::vector<ConstantForce*> constantForces_;
  ContactTracker contacts_;
};

}  // namespace sky
