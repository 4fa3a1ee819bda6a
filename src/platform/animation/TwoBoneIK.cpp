#include "platform/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace sky {
namespace {
constexpr float kMinLength = 1e-5f;  // metres; shorter bones or distances are degenerate
constexpr float kMinBend = 1e-4f;    // metres off the line below which a limb counts as straight

// Rotates `bone` (in world space) so its direction toward `from` points at `to`.
void Aim(Transform& bone, const Vector3& from, const Vector3& to) {
  const Vector3 pivot = bone.position();
  const Vector3 a = from - pivot;
  const Vector3 b = to - pivot;
  if (a.SqrMagnitude() < kMinLength * kMinLength || b.SqrMagnitude() < kMinLength * kMinLength) return;
  bone.SetRotation(Quaternion::FromToRotation(a, b) * bone.rotation());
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
