#pragma once
// Keeps which collider pairs touch or overlap from one step to the next and turns the
// changes into callbacks: trigger enter, stay (every step while overlapping) and leave,
// and collision enter once per contact start. Callbacks go to every active component of
// both colliders' objects (and of their bodies' objects), after the step.
#include <cstdint>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/scene/Handle.h"

class btDispatcher;
class btPersistentManifold;
class btManifoldPoint;

namespace sky {

class Collider;
struct PhysicsEntry;

class ContactTracker {
 public:
  ContactTracker();
  // Reads the contact manifolds of the step just taken, marks the entries that touched
  // something solid, and queues the step's events.
  void Collect(btDispatcher& dispatcher);
  void Deliver();
  // Ends every contact of the collider now, with a leave for trigger pairs.
  void Forget(const Collider& collider);
  void Clear();
  size_t pairCount() const { return pairs_.size(); }

 private:
  enum class EventType { TriggerEnter, TriggerStay, TriggerLeave, CollisionEnter };
  struct Touch {
    uint64_t keyA, keyB;  // keyA < keyB
    Collider* a;
    Collider* b;
    bool trigger;
    float distance;          // m
    Vector3 point;           // world
    Vector3 normalTowardA;   // from b toward a
    // Whose colliders a and b are, for their velocities when the pair's collision starts
    // (read then only: most touches continue a collision).
    const PhysicsEntry* entryA;
    const PhysicsEntry* entryB;
  };
  struct Pair {
    uint64_t keyA, keyB;
    Handle<Collider> a, b;
    bool trigger;
  };
  struct Event {
    EventType type;
    Handle<Collider> a, b;
    size_t firstTouch = 0, endTouch = 0;  // the step's touches of the pair (collision enter)
    Vector3 velocityBMinusA{};            // m/s, at the start of the step (collision enter)
  };

  static constexpr size_t kContactsPerCollision = 16;  // points kept without allocating

  void ReserveFor(size_t manifolds);
  void AddManifoldTouches(btPersistentManifold& manifold);
  void AddTouch(const PhysicsEntry& ea, const PhysicsEntry& eb, const btManifoldPoint& point, bool trigger);
  void Merge();
  void DeliverEvent(const Event& e, const std::vector<Touch>& touches);
  bool HasPair(const Collider& a, const Collider& b) const;
  static void FillCollision(Collision& c, const std::vector<Touch>& touches, const Event& e, bool forA);

  std::vector<Pair> pairs_;  // sorted by (keyA, keyB)
  struct TouchOrder {
    uint64_t keyA, keyB;
    uint32_t index;  // into touches_
  };
  std::vector<Touch> touches_;  // sorted by (keyA, keyB) after Collect
  std::vector<Touch> unsorted_;
  std::vector<TouchOrder> order_;
  std::vector<Event> events_;
  // Kept between steps so that a step allocates nothing once they have grown.
  std::vector<Pair> nextPairs_;
  std::vector<Event> delivering_;
  std::vector<Touch> deliveredTouches_;
  Collision forA_, forB_;
};

}  // namespace sky
