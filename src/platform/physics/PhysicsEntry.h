#pragma once
// One Bullet collision object and what it stands for:
// - Body: a physics body with its solid colliders (on its object, and on child objects
//   without a body of their own) as one shape, compound when there are several;
// - Static: one solid collider without a body;
// - Trigger: one trigger volume, static or riding the body it belongs to.
// Bullet's user pointer of the collision object points back to the entry.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SlotList.h"
#include "platform/physics/ShapeSpace.h"

class btCollisionObject;
class btCollisionShape;
class btRigidBody;

namespace sky {

class Collider;
class Rigidbody;
class SceneObject;

struct PhysicsEntry {
  enum class Kind { Body, Static, Trigger };

  // What the body's settings were when they were last pushed into Bullet.
  struct BodyState {
    float mass = -1;
    bool kinematic = false;
    bool gravity = false;
    bool ccd = false;
    uint8_t freezes = 0xFF;
    Vector3 velocity;         // m/s, as written back after the last step
    Vector3 angularVelocity;  // rad/s
  };

  // Destroys the entry's Bullet object in place: it lives in the entry's cell (EntryPool).
  struct DestroyNative {
    void operator()(btCollisionObject* native) const;
  };

  // shapeRoom: where the entry's shape may be built (its cell), none for the heap only.
  PhysicsEntry(Kind k, SceneObject& o, Rigidbody* b, void* shapeRoom = nullptr, size_t shapeBytes = 0);
  ~PhysicsEntry();
  PhysicsEntry(const PhysicsEntry&) = delete;
  PhysicsEntry& operator=(const PhysicsEntry&) = delete;

  bool isBody() const { return kind == Kind::Body; }
  bool isTrigger() const { return kind == Kind::Trigger; }
  bool isDynamic() const;                      // a body that the simulation moves
  btRigidBody* rigid() const;                  // the body's Bullet body, else none
  Collider* ColliderAt(int childIndex) const;  // the collider a contact or hit refers to
  // Contacts keep every point of a compound's manifold, and of a shifted body's, as they did
  // when its collider was a one-part compound; other pairs keep their deepest point.
  bool keepsEveryPoint() const { return compound || shifted; }

  Kind kind;
  SceneObject* object;             // whose pose the collision object takes
  const SceneObject* root = nullptr;  // the top of object's hierarchy: bodies of different roots are never related
  Rigidbody* body;                 // Body: the body; Trigger: the body it rides, if any
  std::vector<Collider*> colliders;  // by compound child index; one for Static and Trigger
  std::unique_ptr<btCollisionObject, DestroyNative> native;
  ShapeSpace shapeSpace;  // before the shapes, which may live in it
  ShapePtr shape;
  std::vector<ShapePtr> parts;  // the children of a compound shape
  bool compound = false;
  // A body with one collider on its own object set off its origin by the collider's centre,
  // and with every rotation frozen: its Bullet body is that shape alone, placed at the
  // object's pose moved by `shift` (world scale, the object's axes), rather than a compound
  // of one part. Frozen, it cannot turn about either point, so it moves as the compound did.
  // A Static or Trigger entry whose collider has a centre is shifted the same way (nothing
  // but its object moves it).
  bool shifted = false;
  Vector3 shift;
  bool inWorld = false;
  bool shapeDirty = true;    // rebuild the shape before the next step
  bool touching = false;     // had a solid contact in the last step
  // Static: a shape that cannot move with a body, below one all the same (its object is
  // carried by the body, and the entry follows its object after each step).
  bool belowBody = false;
  int jointCount = 0;        // joints holding this body
  int layer = 0;
  int depth = 0;             // hierarchy depth of the object: parents are written back first
  uint64_t stamp = ~uint64_t{0};  // object's transform change stamp after the last sync
  size_t slot = kNoSlot;          // its index in the world's entry list
  size_t triggerSlot = kNoSlot;   // Trigger: its index in the world's trigger list
  size_t bodySlot = kNoSlot;      // Body: its index in the world's body list
  size_t reshapeSlot = kNoSlot;   // its index in the world's list of shapes to rebuild
  BodyState state;
};

}  // namespace sky
