#pragma once
// Bullet's sequential impulse solver, told when a group of islands has settled. Bullet
// runs every group through all its iterations (ten) unless the largest squared impulse
// change of an iteration falls under one fixed threshold, which cannot suit a 70 kg
// walker and a 1 kg crate at once. This solver gives each group its own threshold: the
// iterations stop once the last one changed no row's impulse by more than would move the
// group's lightest body by kSettledSpeed. Walkers standing or striding on the ground
// settle in three or four iterations; a pile keeps iterating as long as it needs (up to
// the cap). Groups holding no dynamic body keep Bullet's own rule.
#include <btBulletDynamicsCommon.h>

namespace sky {

class ContactSolver : public btSequentialImpulseConstraintSolver {
 public:
  // m/s: an iteration that changes no body's velocity by more than this through any one
  // row ends its group's solve. 1 mm/s let a column of six 70 kg crates creep
  // apart and a crate slide down an 8 degree slope its friction holds.
  static constexpr btScalar kSettledSpeed = 3e-4f;

  void prepareSolve(int numBodies, int numManifolds) override;
  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                      btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                      btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;

  // The threshold of Bullet's residual (the largest squared impulse change of an
  // iteration, N²s²) for a group whose lightest dynamic body has this inverse mass;
  // 0 (Bullet's own: run every iteration unless exactly settled) without one.
  static btScalar SettledResidual(btScalar largestInverseMass);

  // Of the last step: the groups of islands solved and their iterations, summed.
  int lastStepGroups() const { return groups_; }
  int lastStepIterations() const { return iterations_; }

 protected:
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  int groups_ = 0;
  int iterations_ = 0;
};

}  // namespace sky
