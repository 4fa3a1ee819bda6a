/*
 * Blends poses bone by bone, either as a weighted sum (clear, accumulate, normalise) or by moving
 * one pose toward another.
 */
#include "platform/animation/Pose.h"

namespace sky {

void Pose::Reset() {
  rotations.fill(Quaternion::Identity());
  offsets.fill(Vector3::Zero());
}

void Pose::ClearForAccumulation() {
  // The sum must start from zero; identity rotations would count as an extra contribution.
  rotations.fill(Quaternion(0, 0, 0, 0));
  offsets.fill(Vector3::Zero());
}

void Pose::Accumulate(const Pose& other, float weight) {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const Quaternion& q = other.rotations[i];
    Quaternion& acc = rotations[i];
    // Keep every contribution on the same hemisphere so opposite signs do not cancel.
    const float w = Quaternion::Dot(acc, q) < 0 ? -weight : weight;
    acc = {acc.x + q.x * w, acc.y + q.y * w, acc.z + q.z * w, acc.w + q.w * w};
    // Normalize does not rescale offsets, so the weights passed in should add up to 1.
    offsets[i] += other.offsets[i] * weight;
  }
}

void Pose::Normalize() {
  for (Quaternion& q : rotations) {
    const float lengthSq = Quaternion::Dot(q, q);
    // A bone whose sum is near zero has no usable direction and goes back to rest.
    q = lengthSq > Mathf::Epsilon ? q.Normalized() : Quaternion::Identity();
  }
}

void Pose::BlendToward(const Pose& other, float weight, uint32_t mask) {
  if (weight <= 0) return;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (!(mask & (1u << i))) continue;
    // Full weight copies the other pose exactly and keeps larger weights from overshooting.
    if (weight >= 1) {
      rotations[i] = other.rotations[i];
      offsets[i] = other.offsets[i];
    } else {
      rotations[i] = Quaternion::Slerp(rotations[i], other.rotations[i], weight);
      offsets[i] = Vector3::Lerp(offsets[i], other.offsets[i], weight);
    }
  }
}

}  // namespace sky
