#pragma once
// Bullet's discrete dynamics world, with a second kind of member: fixed objects (static
// colliders and trigger volumes), which Bullet never moves. They are in the broadphase, so
// they pair with bodies and answer queries as any member does, but not in the world's
// object array, which Bullet walks every step (bounds refresh, kinematic state, island
// tags): a level's statics then cost nothing per step. Whoever moves a fixed object
// refreshes its bounds with updateSingleAabb, as the physics world does for every object
// it moves that is not a body.
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace sky {

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void AddFixedObject(btCollisionObject* object, int group, int mask);
  void RemoveFixedObject(btCollisionObject* object);
  // Lets go of every fixed object without touching it or the broadphase: for a world about
  // to be destroyed whole (the caller frees their proxies after the broadphase is gone).
  void ForgetFixedObjects() { fixed_.clear(); }
  size_t fixedObjectCount() const { return fixed_.size(); }

  // Bullet's drawing of its members, then the fixed objects drawn the same way.
  void debugDrawWorld() override;

  // On, the solver's islands are gathered here rather than by Bullet's island manager
  // (DynamicsWorldIslands.cpp): the same islands, sleeping rules and groups, but the
  // manifolds without contact points (pairs whose bounds overlap, most of a crowd's pairs
  // with the buildings around it) are left out before the response test, and the rest
  // are bucketed by island in the dispatcher's order instead of sorted. Off by default
  // (Bullet's own way, manifolds in the order its sort leaves them).
  void SetLeanIslands(bool on) { leanIslands_ = on; }
  void solveConstraints(btContactSolverInfo& info) override;

 protected:
  // Bullet's, for the bodies with a motion threshold for continuous detection only: Bullet
  // works out every awake body's next pose to see whether it moves past its threshold,
  // which a body without one never does.
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  void SortConstraintsByIsland();
  void UpdateIslandSleep();
  void GatherIslandManifolds();
  void SolveIslands(btContactSolverInfo& info);
  void SolveGathered(btContactSolverInfo& info);
  void DrawFixedObject(const btCollisionObject& object);
  std::vector<btCollisionObject*> fixed_;  // each keeps its index here in its user index 3

  bool leanIslands_ = false;
  // Scratch of the lean island gathering, kept between steps.
  std::vector<btPersistentManifold*> islandManifolds_;  // with contacts, grouped by island
  std::vector<int> islandManifoldStart_;                // per island id: its first in islandManifolds_
  std::vector<btPersistentManifold*> touching_;         // with contacts and a response, in the dispatcher's order
  std::vector<btCollisionObject*> groupBodies_;         // of the group being gathered
  std::vector<btPersistentManifold*> groupManifolds_;
  std::vector<btTypedConstraint*> groupConstraints_;
  std::vector<btRigidBody*> continuous_;  // bodies with a motion threshold, for the predictive contacts
};

}  // namespace sky
