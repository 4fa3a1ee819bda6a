/*
 * Wraps Bullet's solver to give each group of islands its own stopping threshold and to count the
 * work done. prepareSolve zeroes the counters, solveGroup then sets the threshold and runs
 * Bullet's loop, and that loop comes back through solveSingleIteration once per iteration.
 */
#include "platform/physics/ContactSolver.h"

#include <algorithm>

namespace sky {

btScalar ContactSolver::SettledResidual(btScalar largestInverseMass) {
  // Written as a negated test so that a NaN also ends here, not only zero.
  if (!(largestInverseMass > 0)) return 0;
  // A row's impulse change dλ moves a body of inverse mass w by dλ·w along the row.
  const btScalar impulse = kSettledSpeed / largestInverseMass;
  // Squared because Bullet compares squared impulses: a lightest body of 70 kg gives 0.021 N·s and
  // about 4.4e-4, one of 1 kg gives 9e-8.
  return impulse * impulse;
}

void ContactSolver::prepareSolve(int numBodies, int numManifolds) {
  groups_ = iterations_ = 0;
  btSequentialImpulseConstraintSolver::prepareSolve(numBodies, numManifolds);
}

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                                   btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                                   btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
  ++groups_;
  // Stays 0 when the group holds only static or kinematic bodies, whose inverse mass is 0.
  btScalar largestInverseMass = 0;
  for (int i = 0; i < numBodies; ++i)
    if (const btRigidBody* body = btRigidBody::upcast(bodies[i])) largestInverseMass = std::max(largestInverseMass, body->getInvMass());
  btContactSolverInfo group = info;
  // The larger value wins, so a looser threshold set by the caller is kept. Only the local copy
  // changes, and the next group starts from the caller's info again.
  group.m_leastSquaresResidualThreshold = std::max(info.m_leastSquaresResidualThreshold, SettledResidual(largestInverseMass));
  return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints, numConstraints,
                                                         group, debugDrawer, dispatcher);
}

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                             int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  ++iterations_;
  return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds, constraints,
                                                                   numConstraints, info, debugDrawer);
}

}  // namespace sky
