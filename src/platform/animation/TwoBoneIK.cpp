#include "platform/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace sky {
namespace {
constexpr float kMinLength = 1e-5f;  // metres; shorter bones or distances are degenerate
constexpr float kMinBend = 1e-4f;    // metres off the line below which a limb counts as straight

constexpr float kSimilarityTolerance = 1e-5f;  // relative; the rounding of composed matrices stays far below it

// The world turn that points `from` (seen from `pivot`) at `to`; false when either is too
// close to the pivot to say.
bool AimTurn(const Vector3& pivot, const Vector3& from, const Vector3& to, Quaternion& turn) {
  const Vector3 a = from - pivot;
  const Vector3 b = to - pivot;
  if (a.SqrMagnitude() < kMinLength * kMinLength || b.SqrMagnitude() < kMinLength * kMinLength) return false;
  turn = Quaternion::FromToRotation(a, b);
  return true;
}

// Rotates `bone` (in world space) so its direction toward `from` points at `to`.
void Aim(Transform& bone, const Vector3& from, const Vector3& to) {
  Quaternion turn;
  if (AimTurn(bone.position(), from, to, turn)) bone.SetRotation(turn * bone.rotation());
}

// Whether a world matrix only turns, moves and scales evenly: no uneven scale, shear or
// mirror, so that a child's world turn turns everything below the child rigidly.
bool IsSimilarity(const Matrix4& m) {
  const Vector3 c0{m.m[0], m.m[1], m.m[2]}, c1{m.m[4], m.m[5], m.m[6]}, c2{m.m[8], m.m[9], m.m[10]};
  const float length = c0.SqrMagnitude(), tolerance = kSimilarityTolerance * length;
  return length > 0 && std::fabs(c1.SqrMagnitude() - length) <= tolerance &&
         std::fabs(c2.SqrMagnitude() - length) <= tolerance && std::fabs(Vector3::Dot(c0, c1)) <= tolerance &&
         std::fabs(Vector3::Dot(c0, c2)) <= tolerance && std::fabs(Vector3::Dot(c1, c2)) <= tolerance &&
         Vector3::Dot(c0, Vector3::Cross(c1, c2)) > 0;
}
}  // namespace

void TwoBoneIK::SolvePositions(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& target,
                               const Vector3& bendHint, Vector3& newB, Vector3& newC) {
  const float upper = Vector3::Distance(a, b);
  const float lower = Vector3::Distance(b, c);
  Vector3 toTarget = target - a;
  float distance = toTarget.Magnitude();
  if (distance < kMinLength || upper < kMinLength || lower < kMinLength) {
    newB = b;
    newC = c;
    return;
  }
  const Vector3 dir = toTarget / distance;
  distance = std::clamp(distance, std::fabs(upper - lower) + kMinLength, upper + lower);
  // The bend direction: the way the limb bends today, else the hint; kept off the target line.
  Vector3 bend = Vector3::ProjectOnPlane(b - a, c - a);
  if (bend.SqrMagnitude() < kMinBend * kMinBend) bend = bendHint;
  bend = Vector3::ProjectOnPlane(bend, dir);
  if (bend.SqrMagnitude() < kMinBend * kMinBend) bend = Vector3::ProjectOnPlane(bendHint, dir);
  bend = bend.Normalized();
  // Law of cosines: the angle at the upper joint between the target line and the upper bone.
  const float cosA = std::clamp((upper * upper + distance * distance - lower * lower) / (2 * upper * distance), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  newB = a + (dir * cosA + bend * sinA) * upper;
  newC = a + dir * distance;
}

void TwoBoneIK::Solve(Transform& upper, Transform& lower, Transform& end, const Vector3& target, float weight,
                      const Vector3& bendHint) {
  if (weight <= 0) return;
  const Transform* above = upper.parent();
  Transform* lowerParent = lower.parent();
  if ((above && !IsSimilarity(above->localToWorldMatrix())) || !lowerParent || !lower.IsChildOf(&upper) ||
      !end.IsChildOf(&lower)) {
    SolveThroughTransforms(upper, lower, end, target, weight, bendHint);
    return;
  }
  const Vector3 a = upper.position();
  const Vector3 b = lower.position();
  const Vector3 c = end.position();
  Vector3 newB, newC;
  SolvePositions(a, b, c, Vector3::Lerp(c, target, weight), bendHint, newB, newC);
  const Quaternion upperRotation = upper.rotation(), lowerRotation = lower.rotation();
  const Quaternion lowerParentRotation = lowerParent->rotation();
  // Turning the upper bone by `up` about `a` carries the lower and end bones with it.
  Quaternion up, down;
  const bool turnsUpper = AimTurn(a, b, newB, up);
  if (!turnsUpper) up = Quaternion::Identity();
  const Vector3 turnedB = a + up * (b - a);
  const Vector3 turnedC = a + up * (c - a);
  const bool turnsLower = AimTurn(turnedB, turnedC, newC, down);
  // Both turns come from the poses read above, so the order of the writes is free: the
  // lower bone first, so that its change marks the end of the limb stale and the upper
  // bone's change then finds no clean child left to mark.
  if (turnsLower) lower.SetLocalRotation((up * lowerParentRotation).Inverse() * (down * (up * lowerRotation)));
  if (turnsUpper) upper.SetRotation(up * upperRotation);
}

void TwoBoneIK::SolveThroughTransforms(Transform& upper, Transform& lower, Transform& end, const Vector3& target,
                                       float weight, const Vector3& bendHint) {
  if (weight <= 0) return;
  const Vector3 a = upper.position();
  const Vector3 b = lower.position();
  const Vector3 c = end.position();
  const Vector3 goal = Vector3::Lerp(c, target, weight);
  Vector3 newB, newC;
  SolvePositions(a, b, c, goal, bendHint, newB, newC);
  Aim(upper, b, newB);
  Aim(lower, end.position(), newC);
}

}  // namespace sky
