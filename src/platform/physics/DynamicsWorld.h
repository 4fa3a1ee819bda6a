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

 private:
  void DrawFixedObject(const btCollisionObject& object);
  std::vector<btCollisionObject*> fixed_;  // each keeps its index here in its user index 3
};

}  // namespace sky
