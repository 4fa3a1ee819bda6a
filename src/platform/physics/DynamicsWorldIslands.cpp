// The dynamics world's own gathering of the solver's islands (DynamicsWorld::SetLeanIslands).
// Bullet's island manager sorts every manifold of the dispatcher by island and asks the
// dispatcher whether each needs a response, although most of a crowd's manifolds hold no
// contact point (the bounds of a walker and a nearby building overlap, the shapes do not)
// and give the solver nothing to do. Here those are passed over, the rest bucketed by
// island in the dispatcher's order. Islands, sleeping and the groups handed to the solver
// follow Bullet's rules.
#include "platform/physics/DynamicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace sky {
namespace {

int IslandOf(const btTypedConstraint& c) {
  const int a = c.getRigidBodyA().getIslandTag();
  return a >= 0 ? a : c.getRigidBodyB().getIslandTag();
}

int IslandOf(const btPersistentManifold& m) {
  const int a = m.getBody0()->getIslandTag();
  return a >= 0 ? a : m.getBody1()->getIslandTag();
}

bool Awake(int state) { return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION; }

// A kinematic body does not join islands, but wakes what it touches (as Bullet does for
// every manifold, with contact points or not).
void WakeFromKinematic(const btCollisionObject& a, btCollisionObject& b) {
  if (a.isKinematicObject() && a.getActivationState() != ISLAND_SLEEPING && a.hasContactResponse()) b.activate();
}

}  // namespace

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  if (!leanIslands_ || !getSimulationIslandManager()->getSplitIslands()) return btDiscreteDynamicsWorld::solveConstraints(info);
  SortConstraintsByIsland();
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  getSimulationIslandManager()->getUnionFind().sortIslands();
  UpdateIslandSleep();
  GatherIslandManifolds();
  SolveIslands(info);
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

void DynamicsWorld::SortConstraintsByIsland() {
  m_sortedConstraints.resize(m_constraints.size());
  for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
  if (m_sortedConstraints.size() < 2) return;
  btTypedConstraint** first = &m_sortedConstraints[0];
  std::stable_sort(first, first + m_sortedConstraints.size(),
                   [](const btTypedConstraint* a, const btTypedConstraint* b) { return IslandOf(*a) < IslandOf(*b); });
}

// An island whose bodies all want to sleep falls asleep together; one awake body wakes
// the island's sleepers (Bullet's rule).
void DynamicsWorld::UpdateIslandSleep() {
  btUnionFind& find = getSimulationIslandManager()->getUnionFind();
  btCollisionObjectArray& objects = getCollisionObjectArray();
  const int count = find.getNumElements();
  for (int start = 0, end; start < count; start = end) {
    const int island = find.getElement(start).m_id;
    bool allSleeping = true;
    for (end = start; end < count && find.getElement(end).m_id == island; ++end) {
      const btCollisionObject* o = objects[find.getElement(end).m_sz];
      if (o->getIslandTag() == island && Awake(o->getActivationState())) allSleeping = false;
    }
    for (int i = start; i < end; ++i) {
      btCollisionObject* o = objects[find.getElement(i).m_sz];
      if (o->getIslandTag() != island) continue;
      if (allSleeping) {
        o->setActivationState(ISLAND_SLEEPING);
      } else if (o->getActivationState() == ISLAND_SLEEPING) {
        o->setActivationState(WANTS_DEACTIVATION);
        o->setDeactivationTime(0);
      }
    }
  }
}

void DynamicsWorld::GatherIslandManifolds() {
  btDispatcher& dispatcher = *getDispatcher();
  touching_.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    auto* a = const_cast<btCollisionObject*>(m->getBody0());
    auto* b = const_cast<btCollisionObject*>(m->getBody1());
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    WakeFromKinematic(*a, *b);
    WakeFromKinematic(*b, *a);
    if (m->getNumContacts() > 0 && dispatcher.needsResponse(a, b)) touching_.push_back(m);
  }
  // Bucketed by island: a counting sort over the islands' ids, which index the union-find.
  // Each island's count, summed up to its end, then each manifold placed from the end of
  // its bucket, walking backwards so that a bucket keeps the dispatcher's order; that
  // leaves each island's first at its own entry and the total at the last.
  const size_t islands = static_cast<size_t>(getSimulationIslandManager()->getUnionFind().getNumElements());
  islandManifoldStart_.assign(islands + 1, 0);
  for (const btPersistentManifold* m : touching_) {
    const int island = IslandOf(*m);
    if (island >= 0 && static_cast<size_t>(island) < islands) ++islandManifoldStart_[island];
  }
  for (size_t i = 1; i <= islands; ++i) islandManifoldStart_[i] += islandManifoldStart_[i - 1];
  islandManifolds_.resize(islandManifoldStart_[islands]);
  for (size_t i = touching_.size(); i-- > 0;) {
    const int island = IslandOf(*touching_[i]);
    if (island >= 0 && static_cast<size_t>(island) < islands) islandManifolds_[--islandManifoldStart_[island]] = touching_[i];
  }
}

// The awake islands in the union-find's order, gathered into groups (with their joints)
// until a group holds more manifolds and joints than the solver's batch size.
void DynamicsWorld::SolveIslands(btContactSolverInfo& info) {
  btUnionFind& find = getSimulationIslandManager()->getUnionFind();
  btCollisionObjectArray& objects = getCollisionObjectArray();
  const int count = find.getNumElements();
  const int constraints = m_sortedConstraints.size();
  groupBodies_.clear();
  groupManifolds_.clear();
  groupConstraints_.clear();
  int nextConstraint = 0;
  for (int start = 0, end; start < count; start = end) {
    const int island = find.getElement(start).m_id;
    const size_t bodiesBefore = groupBodies_.size();
    bool asleep = true;
    for (end = start; end < count && find.getElement(end).m_id == island; ++end) {
      btCollisionObject* o = objects[find.getElement(end).m_sz];
      groupBodies_.push_back(o);
      if (o->isActive()) asleep = false;
    }
    if (asleep) {
      groupBodies_.resize(bodiesBefore);
      continue;
    }
    groupManifolds_.insert(groupManifolds_.end(), islandManifolds_.begin() + islandManifoldStart_[island],
                           islandManifolds_.begin() + islandManifoldStart_[island + 1]);
    while (nextConstraint < constraints && IslandOf(*m_sortedConstraints[nextConstraint]) < island) ++nextConstraint;
    for (int c = nextConstraint; c < constraints && IslandOf(*m_sortedConstraints[c]) == island; ++c)
      groupConstraints_.push_back(m_sortedConstraints[c]);
    if (static_cast<int>(groupConstraints_.size() + groupManifolds_.size()) > info.m_minimumSolverBatchSize) SolveGathered(info);
  }
  if (!groupBodies_.empty()) SolveGathered(info);
}

void DynamicsWorld::SolveGathered(btContactSolverInfo& info) {
  m_constraintSolver->solveGroup(groupBodies_.data(), static_cast<int>(groupBodies_.size()), groupManifolds_.data(),
                                 static_cast<int>(groupManifolds_.size()), groupConstraints_.data(),
                                 static_cast<int>(groupConstraints_.size()), info, m_debugDrawer, getDispatcher());
  groupBodies_.clear();
  groupManifolds_.clear();
  groupConstraints_.clear();
}

}  // namespace sky
