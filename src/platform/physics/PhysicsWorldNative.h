#pragma once
// The Bullet objects behind a PhysicsWorld (private to the physics layer).
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/ContactSolver.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/PhysicsDispatcher.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/QueryBroadphase.h"

namespace sky {

struct PhysicsWorld::Native {
  // Manifolds and joints an island group gathers before it is solved.
  static constexpr int kSolverBatch = 8;

  btDefaultCollisionConfiguration configuration;
  PhysicsDispatcher dispatcher{&configuration};
  ContactSolver solver;
  PhysicsPairFilter pairFilter;
  std::unique_ptr<QueryBroadphase> broadphase;
  std::unique_ptr<DynamicsWorld> world;  // goes before the broadphase it uses

  Native() { MakeWorld(); }
  ~Native() { world.reset(); }

  // A new, empty broadphase and world (the old ones, if any, must be empty or let go).
  void MakeWorld() {
    world.reset();
    broadphase = std::make_unique<QueryBroadphase>();
    world = std::make_unique<DynamicsWorld>(&dispatcher, broadphase.get(), &solver, &configuration);
    world->setGravity(ToBt(PhysicsConstants::kGravity));
    // Islands are solved a few at a time (Bullet gathers them until they hold over 128
    // manifolds and joints), so that a group whose bodies have settled stops iterating
    // without waiting for the slowest island of a large group (ContactSolver).
    world->getSolverInfo().m_minimumSolverBatchSize = kSolverBatch;
    world->SetLeanIslands(true);
    // Bullet refreshes the bounds of awake objects only; the world refreshes a static or a
    // sleeping body's bounds itself when it is moved.
    world->setForceUpdateAllAabbs(false);
    // Bullet re-sorts 1 % of the statics' tree every step, a cost that grows with the
    // level; the world sorts that tree whole after adding many objects instead.
    broadphase->m_fupdates = 0;
    world->getPairCache()->setOverlapFilterCallback(&pairFilter);
  }
};

}  // namespace sky
