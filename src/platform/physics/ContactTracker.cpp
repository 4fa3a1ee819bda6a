/*
 * Turns one step's contact manifolds into ordered touches, compares them with the pairs remembered
 * from before, and queues the differences as events. Collect does all of this without running a
 * callback; Deliver then sends the queue. Both the touches and the remembered pairs are sorted by
 * the same two keys, which lets Merge walk them side by side and HasPair search by halves. Events
 * refer to touches by index range, so they are only meaningful together with the touch list they
 * were built from. Forget bypasses the queue and sends its leaves at once.
 */
#include "platform/physics/ContactTracker.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>

#include <algorithm>
#include <tuple>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/PhysicsDispatcher.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace sky {
namespace {

// The index fills the high half and the generation the low half, so keys sort by index first and a
// reused index with another generation gives a different key.
uint64_t KeyOf(const Collider& c) { return uint64_t{c.id().index} << 32 | c.id().generation; }

// A side without an active body counts as standing still.
Vector3 StepVelocity(const PhysicsEntry& e) {
  return e.body && e.body->isActiveAndEnabled() ? e.state.velocity : Vector3{};
}

template <class Fn>
void ForEachReceiver(Collider& c, Fn&& fn) {
  // The collider's own object comes first, then its body's object. When both are the same object
  // the second entry is null, otherwise its components would be called twice.
  SceneObject* own = &c.gameObject();
  Rigidbody* body = c.attachedRigidbody();
  SceneObject* bodyObject = body ? &body->gameObject() : nullptr;
  for (SceneObject* o : {own, bodyObject == own ? nullptr : bodyObject}) {
    if (!o) continue;
    // Callbacks may add components: walk by index.
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component& receiver = *o->components()[i];
      if (receiver.isActiveAndEnabled()) fn(receiver);
    }
  }
}

}  // namespace

ContactTracker::ContactTracker() {
  forA_.contacts.reserve(kContactsPerCollision);
  forB_.contacts.reserve(kContactsPerCollision);
}

void ContactTracker::ReserveFor(size_t manifolds) {
  // A step's touches, pairs and events are bounded by the manifolds Bullet keeps (one per
  // pair of overlapping bounds, far more than the pairs that touch), with one touch per
  // manifold unless a compound shape is involved. Growing ahead of that bound, four times over,
  // keeps a steady step from allocating when its contacts reach a new maximum.
  const auto ahead = [](auto& list, size_t needed) {
    // With room for 99 and 100 needed, this reserves 400; the next growth comes only past 400.
    if (list.capacity() < needed) list.reserve(4 * needed);
  };
  ahead(unsorted_, manifolds);
  ahead(order_, manifolds);
  ahead(touches_, manifolds);
  ahead(deliveredTouches_, manifolds);
  ahead(pairs_, manifolds);
  ahead(nextPairs_, manifolds);
  ahead(events_, 2 * manifolds);  // this step's enters and stays, and the last one's leaves
  ahead(delivering_, 2 * manifolds);
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
  ReserveFor(static_cast<size_t>(dispatcher.getNumManifolds()));
  unsorted_.clear();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) AddManifoldTouches(*dispatcher.getManifoldByIndexInternal(i));
  // Sort small keys, then gather the touches in that order.
  order_.clear();
  for (uint32_t i = 0; i < unsorted_.size(); ++i) order_.push_back({unsorted_[i].keyA, unsorted_[i].keyB, i});
  std::sort(order_.begin(), order_.end(), [](const TouchOrder& x, const TouchOrder& y) {
    // std::sort does not keep equal elements in order, so the index breaks ties: touches of one
    // pair stay in the order the manifolds gave them.
    return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB != y.keyB ? x.keyB < y.keyB : x.index < y.index;
  });
  touches_.clear();
  for (const TouchOrder& o : order_) touches_.push_back(unsorted_[o.index]);
  Merge();
}

void ContactTracker::AddManifoldTouches(btPersistentManifold& m) {
  // Overlapping bounds alone are enough for a manifold to exist, so many have no points.
  if (m.getNumContacts() == 0) return;
  PhysicsEntry* ea = EntryOf(m.getBody0());
  PhysicsEntry* eb = EntryOf(m.getBody1());
  if (!ea || !eb || !ShouldInteract(*ea, *eb)) return;
  const bool trigger = ea->isTrigger() || eb->isTrigger();
  // Volumes do not count as something solid, so overlapping one leaves both flags alone.
  if (!trigger) ea->touching = eb->touching = true;
  // Without compound shapes every point is between the same two colliders: one touch,
  // the deepest point, stands for them all.
  const bool onePair = !ea->keepsEveryPoint() && !eb->keepsEveryPoint();
  int deepest = -1;
  for (int p = 0; p < m.getNumContacts(); ++p) {
    const btManifoldPoint& pt = m.getContactPoint(p);
    if (trigger && pt.getDistance() >= 0) continue;  // volumes report true overlaps only
    // With a compound shape, points of one manifold can belong to different colliders, so each
    // becomes a touch of its own and Merge groups them by pair.
    if (!onePair) AddTouch(*ea, *eb, pt, trigger);
    else if (deepest < 0 || pt.getDistance() < m.getContactPoint(deepest).getDistance()) deepest = p;
  }
  // Still -1 when each point was added above or skipped as a mere near miss of a volume.
  if (deepest >= 0) AddTouch(*ea, *eb, m.getContactPoint(deepest), trigger);
  // Bullet keeps old points and only refreshes their depth, which for a body passing
  // through a volume keeps growing on the side it entered. Volumes need this step's
  // overlap only: start their manifolds afresh.
  if (trigger) m.clearManifold();
}

void ContactTracker::AddTouch(const PhysicsEntry& ea, const PhysicsEntry& eb, const btManifoldPoint& pt, bool trigger) {
  Collider* ca = ea.ColliderAt(pt.m_index0);
  Collider* cb = eb.ColliderAt(pt.m_index1);
  // Points that resolve to no collider, or to the same one on both sides, make no pair.
  if (!ca || !cb || ca == cb) return;
  Touch t{KeyOf(*ca), KeyOf(*cb), ca, cb, trigger, pt.getDistance(), FromBt(pt.getPositionWorldOnB()), FromBt(pt.m_normalWorldOnB),
          &ea, &eb};
  // Bullet may list the two bodies either way round, so the lower key always becomes a: keys 9 and
  // 4 are stored as 4 and 9. The normal has to turn with them, since it points toward a.
  if (t.keyA > t.keyB) {
    std::swap(t.keyA, t.keyB);
    std::swap(t.a, t.b);
    std::swap(t.entryA, t.entryB);
    t.normalTowardA = -t.normalTowardA;
  }
  unsorted_.push_back(t);
}

void ContactTracker::Merge() {
  std::vector<Pair>& next = nextPairs_;
  next.clear();
  size_t j = 0;
  // Compares as Merge's sort does, keyA first and keyB on a tie; the walk relies on both lists
  // sharing this order.
  const auto pairBefore = [](const Pair& p, uint64_t a, uint64_t b) { return std::tie(p.keyA, p.keyB) < std::tie(a, b); };
  const auto endPairsBefore = [&](uint64_t a, uint64_t b) {
    // Remembered pairs sorted before the current touch had no touch this step, so they end here. A
    // volume pair queues a leave if both colliders still exist; a solid pair is dropped without an
    // event.
    for (; j < pairs_.size() && pairBefore(pairs_[j], a, b); ++j)
      if (pairs_[j].trigger && pairs_[j].a && pairs_[j].b) events_.push_back({EventType::TriggerLeave, pairs_[j].a, pairs_[j].b});
  };
  for (size_t i = 0; i < touches_.size();) {
    const Touch& t = touches_[i];
    size_t end = i;
    float nearest = t.distance;
    // Gathers the run of touches of one pair, [i, end), and its smallest distance, which is the
    // deepest point since overlap is negative.
    for (; end < touches_.size() && touches_[end].keyA == t.keyA && touches_[end].keyB == t.keyB; ++end)
      nearest = std::min(nearest, touches_[end].distance);
    endPairsBefore(t.keyA, t.keyB);
    const bool known = j < pairs_.size() && pairs_[j].keyA == t.keyA && pairs_[j].keyB == t.keyB;
    if (known) {
      // A known pair is carried over whatever its distance, while a new solid one must first come
      // within kTouchDistance. A contact hovering around that limit therefore does not enter again
      // and again.
      next.push_back(pairs_[j++]);
      if (t.trigger) events_.push_back({EventType::TriggerStay, t.a, t.b});
    } else if (t.trigger || nearest <= PhysicsConstants::kTouchDistance) {
      next.push_back({t.keyA, t.keyB, t.a, t.b, t.trigger});
      const Vector3 velocity = t.trigger ? Vector3{} : StepVelocity(*t.entryB) - StepVelocity(*t.entryA);
      // Velocities are read only here, when the collision starts; the event keeps the difference
      // and the touch range for FillCollision.
      events_.push_back({t.trigger ? EventType::TriggerEnter : EventType::CollisionEnter, t.a, t.b, i, end, velocity});
    }
    i = end;
  }
  // The largest possible keys flush the pairs that sort after the last touch, or all of them when
  // nothing touched.
  endPairsBefore(~uint64_t{0}, ~uint64_t{0});
  // Swapping keeps the storage of both lists for the next step.
  pairs_.swap(next);
}

void ContactTracker::Deliver() {
  // Callbacks may end contacts (disable or destroy colliders): work on our own copies.
  delivering_.swap(events_);
  events_.clear();
  // The events' ranges index into this list, so it must match the queue being delivered even if a
  // callback calls Clear.
  deliveredTouches_ = touches_;
  for (const Event& e : delivering_) DeliverEvent(e, deliveredTouches_);
  delivering_.clear();
}

void ContactTracker::DeliverEvent(const Event& e, const std::vector<Touch>& touches) {
  Collider* a = e.a.get();
  Collider* b = e.b.get();
  if (!a || !b) return;
  // A leave is exempt because its pair was already taken out of pairs_ before the event is
  // delivered.
  if (e.type != EventType::TriggerLeave && !HasPair(*a, *b)) return;  // ended by an earlier callback
  switch (e.type) {
    case EventType::TriggerEnter:
      ForEachReceiver(*a, [&](Component& r) { r.OnTriggerEnter(*b); });
      ForEachReceiver(*b, [&](Component& r) { r.OnTriggerEnter(*a); });
      break;
    case EventType::TriggerStay:
      ForEachReceiver(*a, [&](Component& r) { r.OnTriggerStay(*b); });
      ForEachReceiver(*b, [&](Component& r) { r.OnTriggerStay(*a); });
      break;
    case EventType::TriggerLeave:
      ForEachReceiver(*a, [&](Component& r) { r.OnTriggerLeave(*b); });
      ForEachReceiver(*b, [&](Component& r) { r.OnTriggerLeave(*a); });
      break;
    case EventType::CollisionEnter: {
      // Both views reuse member buffers, so filling them normally needs no new storage.
      FillCollision(forA_, touches, e, true);
      FillCollision(forB_, touches, e, false);
      ForEachReceiver(*a, [&](Component& r) { r.OnCollisionEnter(forA_); });
      ForEachReceiver(*b, [&](Component& r) { r.OnCollisionEnter(forB_); });
      break;
    }
  }
}

void ContactTracker::FillCollision(Collision& c, const std::vector<Touch>& touches, const Event& e, bool forA) {
  Collider* self = forA ? e.a.get() : e.b.get();
  Collider* other = forA ? e.b.get() : e.a.get();
  c.contacts.clear();
  c.relativeVelocity = {};
  c.collider = other;
  c.rigidbody = other->attachedRigidbody();
  for (size_t i = e.firstTouch; i < e.endTouch && i < touches.size(); ++i) {
    const Touch& t = touches[i];
    c.contacts.push_back({t.point, forA ? t.normalTowardA : -t.normalTowardA, t.distance, self, other});
    // The event holds b minus a. With a moving at 2 m/s and b at -3 along an axis it is -5: a is
    // told -5 and b is told 5.
    c.relativeVelocity = forA ? e.velocityBMinusA : -e.velocityBMinusA;
  }
}

// Callers may pass the colliders in either order; the keys are put in stored order before the
// binary search.
bool ContactTracker::HasPair(const Collider& a, const Collider& b) const {
  uint64_t ka = KeyOf(a), kb = KeyOf(b);
  if (ka > kb) std::swap(ka, kb);
  const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(ka, kb), [](const Pair& p, const auto& k) {
    return std::tie(p.keyA, p.keyB) < std::tie(k.first, k.second);
  });
  return it != pairs_.end() && it->keyA == ka && it->keyB == kb;
}

void ContactTracker::Forget(const Collider& collider) {
  const uint64_t key = KeyOf(collider);
  std::vector<Pair> ended;
  // Ended pairs are copied out first, since the leave callbacks below may change pairs_
  // themselves. Erasing keeps the rest sorted, as HasPair and Merge require.
  std::erase_if(pairs_, [&](const Pair& p) {
    if (p.keyA != key && p.keyB != key) return false;
    ended.push_back(p);
    return true;
  });
  // Events still queued for the collider go too. Those already being delivered sit in another
  // list, where HasPair stops them.
  std::erase_if(events_, [&](const Event& e) { return e.a.id() == collider.id() || e.b.id() == collider.id(); });
  for (const Pair& p : ended)
    if (p.trigger) DeliverEvent({EventType::TriggerLeave, p.a, p.b}, {});
}

// Drops pairs and queued events without sending any leave.
void ContactTracker::Clear() {
  pairs_.clear();
  touches_.clear();
  events_.clear();
}

}  // namespace sky
