#pragma once
// A skeleton pose: per bone, a rotation and a position offset applied on top of the
// bone's rest pose (identity and zero leave the bone at rest).
#include <array>

#include "platform/animation/HumanBone.h"
#include "platform/core/Math.h"

namespace sky {

struct Pose {
  std::array<Quaternion, kHumanBoneCount> rotations{};
  std::array<Vector3, kHumanBoneCount> offsets{};

  void Reset();
  // Weighted sum for blending; call Normalize once every contribution is in.
  void ClearForAccumulation();
  void Accumulate(const Pose& other, float weight);
  void Normalize();
  // Moves the bones selected by `mask` (bit i = bone i) toward `other` by `weight`.
  void BlendToward(const Pose& other, float weight, uint32_t mask = ~0u);
};

}  // namespace sky
