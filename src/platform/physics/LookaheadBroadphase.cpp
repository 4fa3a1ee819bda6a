#include "platform/physics/LookaheadBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>

#include "platform/core/Prefetch.h"

namespace sky {
namespace {

// Bullet's stage lists: proxies updated in the same step, linked through links[0..1].
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list) list->links[0] = item;
  list = item;
}

void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
  if (item->links[0]) item->links[0]->links[1] = item->links[1];
  else list = item->links[1];
  if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

// Adds every pair of a leaf met in a tree walk to the pair cache, as Bullet's broadphase does.
struct PairAdder : btDbvt::ICollide {
  btDbvtBroadphase* broadphase;
  explicit PairAdder(btDbvtBroadphase* b) : broadphase(b) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    ++broadphase->m_newpairs;
  }
};

}  // namespace

void LookaheadBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*) {
  if (Fit(proxy, aabbMin, aabbMax) && !m_deferedcollide) AddPairsFromTrees(proxy);
}

void LookaheadBroadphase::AddPairsFromTrees(btBroadphaseProxy* absProxy) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  PairAdder adder(this);
  m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, proxy->leaf, adder);
  m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, proxy->leaf, adder);
}

void LookaheadBroadphase::AddPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  m_paircache->addOverlappingPair(a, b);
  ++m_newpairs;
}

namespace {

// A world updates its moving objects in the same order every step, and the stage list (or
// the list of those kept moving) holds them in the order of the last step: what follows a
// proxy there is most likely the next to be updated. Its leaf and object, and the proxy
// after it, are fetched ahead, so that their cache misses overlap this update's work
// instead of following it.
void FetchNextInLine(const btDbvtProxy& proxy) {
  const btDbvtProxy* next = proxy.links[0];
  if (!next) return;
  __builtin_prefetch(next->leaf);
  PrefetchObject(static_cast<const btCollisionObject*>(next->m_clientObject));
  PrefetchObject(next->links[0]);
}

}  // namespace

bool LookaheadBroadphase::Fit(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  FetchNextInLine(*proxy);
  btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  bool refitted = false;
  const bool kept = proxy->stage == kKeptMoving;
  if (proxy->stage == STAGECOUNT) {
    // It had come to rest in the fixed set: back among the moving.
    m_sets[FIXED_SET].remove(proxy->leaf);
    proxy->leaf = m_sets[DYNAMIC_SET].insert(bounds, proxy);
    refitted = true;
  } else {
    ++m_updates_call;
    if (!proxy->leaf->volume.Contain(bounds)) {
      if (Intersect(proxy->leaf->volume, bounds)) {
        // Moving: grown by the margin, and ahead by its last move times the lookahead.
        btVector3 ahead = (aabbMin - proxy->m_aabbMin) * kLookaheadSteps;
        ahead.setMax(btVector3(-kMaxLookahead, -kMaxLookahead, -kMaxLookahead));
        ahead.setMin(btVector3(kMaxLookahead, kMaxLookahead, kMaxLookahead));
        bounds.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
        bounds.SignedExpand(ahead);
      }  // else teleported: fitted as it is, as Bullet does
      m_sets[DYNAMIC_SET].update(proxy->leaf, bounds);
      ++m_updates_done;
      refitted = true;
    }
  }
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  // Re-listed last, so that the list keeps the order of the updates (see FetchNextInLine).
  if (kept) {
    ListRemove(proxy, keptMoving_);
    ListAppend(proxy, keptMoving_);
  } else {
    ListRemove(proxy, m_stageRoots[proxy->stage]);
    proxy->stage = m_stageCurrent;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  }
  if (!refitted) return false;
  m_needcleanup = true;
  return true;
}

void LookaheadBroadphase::KeepMoving(btBroadphaseProxy* absProxy) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  if (proxy->stage == kKeptMoving) return;
  ListRemove(proxy, m_stageRoots[proxy->stage]);
  if (proxy->stage == STAGECOUNT) {
    // In the fixed set: the same volume in the moving one, so its pairs stay what they are.
    const btDbvtVolume volume = proxy->leaf->volume;
    m_sets[FIXED_SET].remove(proxy->leaf);
    proxy->leaf = m_sets[DYNAMIC_SET].insert(volume, proxy);
  }
  proxy->stage = kKeptMoving;
  ListAppend(proxy, keptMoving_);
}

bool LookaheadBroadphase::KeptMoving(const btBroadphaseProxy* proxy) {
  return static_cast<const btDbvtProxy*>(proxy)->stage == kKeptMoving;
}

void LookaheadBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  if (proxy->stage == kKeptMoving) {
    // Bullet removes a proxy from its stage list and its leaf from the set that list stands for.
    ListRemove(proxy, keptMoving_);
    proxy->stage = m_stageCurrent;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  }
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

}  // namespace sky
