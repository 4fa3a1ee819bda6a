#pragma once
// Analytic two-bone IK (upper leg, lower leg, foot; or upper arm, lower arm, hand):
// turns the two upper bones so the end bone reaches the target, bending in the plane
// the limb already bends in (or toward `bendHint` when it is straight). A target out of
// reach gets the limb fully stretched toward it; bone lengths never change.
#include "platform/core/Math.h"

namespace sky {

class Transform;

class TwoBoneIK {
 public:
  // When the upper bone's parent only turns, moves and scales evenly (the usual rig), the
  // turn of the upper bone moves the rest of the limb rigidly, so both turns are worked
  // out from the poses read before and written once, without reading the limb back in
  // between; otherwise (an uneven scale or a mirror above the limb) it is
  // SolveThroughTransforms. Both agree to rounding.
  static void Solve(Transform& upper, Transform& lower, Transform& end, const Vector3& target, float weight,
                    const Vector3& bendHint);
  // Turns the upper bone, reads where that put the lower and end bones, then turns the lower.
  static void SolveThroughTransforms(Transform& upper, Transform& lower, Transform& end, const Vector3& target,
                                     float weight, const Vector3& bendHint);

  // The same in plain positions: where the middle joint and the end go for a chain
  // a -> b -> c reaching for `target`.
  static void SolvePositions(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& target,
                             const Vector3& bendHint, Vector3& newB, Vector3& newC);
};

}  // namespace sky
