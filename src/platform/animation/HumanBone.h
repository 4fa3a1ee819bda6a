#pragma once
// The humanoid skeleton: the bones every character rig provides, their names (which are
// also the names of the bone scene objects) and their parents.
#include <array>
#include <optional>
#include <string_view>

#include "platform/scene/FieldCodec.h"

namespace sky {

enum class HumanBone : int {
  Hips,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  LeftToes,
  RightToes,
  LastBone,  // the count; not a bone
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::LastBone);

inline constexpr std::array<const char*, kHumanBoneCount> kHumanBoneNames = {
    "Hips",          "Spine",         "Chest",        "UpperChest",    "Neck",
    "Head",          "LeftUpperArm",  "LeftLowerArm", "LeftHand",      "RightUpperArm",
    "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg",  "LeftFoot",
    "RightUpperLeg", "RightLowerLeg", "RightFoot",    "LeftToes",      "RightToes"};

inline constexpr int BoneIndex(HumanBone bone) { return static_cast<int>(bone); }
std::string_view HumanBoneName(HumanBone bone);
std::optional<HumanBone> HumanBoneFromName(std::string_view name);
// The bone's parent in the skeleton; Hips (the top) gives LastBone.
HumanBone HumanBoneParent(HumanBone bone);

template <>
struct EnumNames<HumanBone> {
  static constexpr bool defined = true;
  static constexpr auto names = kHumanBoneNames;
};

}  // namespace sky
