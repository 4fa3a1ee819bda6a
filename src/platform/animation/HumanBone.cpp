/*
 * Looks up bone names and parents in tables indexed by the enum's value, so both tables must keep
 * the order of HumanBone.
 */
#include "platform/animation/HumanBone.h"

namespace sky {
namespace {
using B = HumanBone;
// Apart from Hips, a bone's parent has a smaller index than the bone itself;
// HumanoidRigBuilder::Build depends on that.
constexpr std::array<HumanBone, kHumanBoneCount> kParents = {
    B::LastBone,      B::Hips,         B::Spine,        B::Chest,        B::UpperChest,
    B::Neck,          B::UpperChest,   B::LeftUpperArm, B::LeftLowerArm, B::UpperChest,
    B::RightUpperArm, B::RightLowerArm, B::Hips,        B::LeftUpperLeg, B::LeftLowerLeg,
    B::Hips,          B::RightUpperLeg, B::RightLowerLeg, B::LeftFoot,   B::RightFoot};
}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
  const int i = BoneIndex(bone);
  return i >= 0 && i < kHumanBoneCount ? kHumanBoneNames[i] : "?";
}

std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (name == kHumanBoneNames[i]) return static_cast<HumanBone>(i);
  return std::nullopt;
}

// The index is not checked, so the argument must be a real bone, not LastBone.
HumanBone HumanBoneParent(HumanBone bone) { return kParents[BoneIndex(bone)]; }

}  // namespace sky
