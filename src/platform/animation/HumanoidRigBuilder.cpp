/*
 * Creates one scene object per humanoid bone and places it by a rest offset computed from the
 * proportions. Build walks the bones in enum order, asks RestOffset for each position and, when
 * shapes are wanted, hands the new object to AddShape. AddShape uses the same offsets to stretch a
 * shape from one joint to the next, so skeleton and shapes stay in step when proportions change.
 * Nothing is kept between calls.
 */
#include "platform/animation/HumanoidRigBuilder.h"

#include <array>

#include "platform/animation/BoneAttachment.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {
constexpr float kShoulderDrop = 0.02f;  // metres below the top of the upper chest
constexpr float kToeForward = 0.7f;     // share of the foot length in front of the ankle

// The bone a bone's shape runs to (LastBone: none, the shape is its own).
HumanBone ShapeEnd(HumanBone b) {
  using B = HumanBone;
  // UpperChest has three children, and its shape follows the one toward the neck. Bones that fall
  // to the default are handled one by one in AddShape.
  switch (b) {
    case B::Spine: return B::Chest;
    case B::Chest: return B::UpperChest;
    case B::UpperChest: return B::Neck;
    case B::Neck: return B::Head;
    case B::LeftUpperArm: return B::LeftLowerArm;
    case B::LeftLowerArm: return B::LeftHand;
    case B::RightUpperArm: return B::RightLowerArm;
    case B::RightLowerArm: return B::RightHand;
    case B::LeftUpperLeg: return B::LeftLowerLeg;
    case B::LeftLowerLeg: return B::LeftFoot;
    case B::RightUpperLeg: return B::RightLowerLeg;
    case B::RightLowerLeg: return B::RightFoot;
    default: return B::LastBone;
  }
}
}  // namespace

Vector3 HumanoidRigBuilder::RestOffset(HumanBone bone, const HumanoidProportions& p) {
  using B = HumanBone;
  // Testing the first letter works because no bone in the middle of the body has a name starting
  // with L. The sign matters only for shoulders and hip joints; the other limb offsets run
  // straight down or forward.
  const float side = kHumanBoneNames[BoneIndex(bone)][0] == 'L' ? -1.0f : 1.0f;  // left is -x
  switch (bone) {
    // The leg lengths add up to put the soles at the parent's origin: 0.08 + 0.45 + 0.45 = 0.98
    // with the defaults.
    case B::Hips: return {0, p.ankleHeight + p.lowerLegLength + p.upperLegLength, 0};
    case B::Spine: return {0, p.hipsToSpine, 0};
    case B::Chest: return {0, p.spineLength, 0};
    case B::UpperChest: return {0, p.chestLength, 0};
    case B::Neck: return {0, p.upperChestLength, 0};
    case B::Head: return {0, p.neckLength, 0};
    case B::LeftUpperArm:
    // Measured from the upper chest's own joint, so the default left shoulder lies at x = -0.19, y
    // = 0.10.
    case B::RightUpperArm: return {side * p.shoulderWidth / 2, p.upperChestLength - kShoulderDrop, 0};
    case B::LeftLowerArm:
    case B::RightLowerArm: return {0, -p.upperArmLength, 0};
    case B::LeftHand:
    case B::RightHand: return {0, -p.lowerArmLength, 0};
    case B::LeftUpperLeg:
    case B::RightUpperLeg: return {side * p.hipWidth / 2, 0, 0};
    case B::LeftLowerLeg:
    case B::RightLowerLeg: return {0, -p.upperLegLength, 0};
    case B::LeftFoot:
    case B::RightFoot: return {0, -p.lowerLegLength, 0};
    case B::LeftToes:
    // Goes down by the ankle height to the sole and forward by 0.24 * 0.7 = 0.168 with the
    // defaults.
    case B::RightToes: return {0, -p.ankleHeight, p.footLength * kToeForward};
    default: return {};
  }
}

SceneObject* HumanoidRigBuilder::Build(SceneObject& parent, const HumanoidProportions& p, const HumanoidRigOptions& o) {
  std::array<SceneObject*, kHumanBoneCount> made{};
  Scene& scene = parent.scene();
  // Parents come before their children in HumanBone order.
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const auto bone = static_cast<HumanBone>(i);
    const HumanBone up = HumanBoneParent(bone);
    // Hips has no parent bone and hangs directly below the character object; for the others the
    // entry was filled in an earlier pass.
    SceneObject* boneParent = up == HumanBone::LastBone ? &parent : made[BoneIndex(up)];
    made[i] = scene.CreateObject(kHumanBoneNames[i], boneParent);
    made[i]->transform().SetLocalPosition(RestOffset(bone, p));
    if (o.shapes) AddShape(*made[i], bone, p, o);
  }
  return made[BoneIndex(HumanBone::Hips)];
}

void HumanoidRigBuilder::AddShape(SceneObject& bone, HumanBone which, const HumanoidProportions& p,
                                  const HumanoidRigOptions& o) {
  using B = HumanBone;
  auto* shape = bone.AddComponent<BoneAttachment>();
  shape->color = o.body;
  const HumanBone end = ShapeEnd(which);
  if (end != B::LastBone) {
    // The next joint's offset is already in this bone's space, so its length is the shape's length
    // and its midpoint the centre.
    const Vector3 span = RestOffset(end, p);
    const bool torso = which == B::Spine || which == B::Chest || which == B::UpperChest;
    const float thickness = torso ? p.torsoThickness : (which == B::Neck ? p.limbThickness * 0.8f : p.limbThickness);
    shape->shape = torso ? BoneShape::Box : BoneShape::Capsule;
    shape->size = torso ? Vector3{p.shoulderWidth * 0.8f, span.Magnitude(), thickness} : Vector3{thickness, span.Magnitude(), thickness};
    shape->center = span * 0.5f;
    // Shapes run along y, so the turn takes y onto the span; for arms and legs, which hang down,
    // that is a half turn.
    shape->rotation = Quaternion::FromToRotation(Vector3::Up(), span);
    if (which == B::Neck) shape->color = o.skin;
    return;
  }
  switch (which) {
    case B::Head:
      shape->shape = BoneShape::Sphere;
      shape->size = Vector3::One() * p.headHeight;
      shape->center = {0, p.headHeight / 2, 0};
      shape->color = o.skin;
      break;
    case B::LeftHand:
    case B::RightHand:
      shape->shape = BoneShape::Box;
      shape->size = {p.limbThickness * 0.5f, p.handLength, p.limbThickness};
      shape->center = {0, -p.handLength / 2, 0};
      shape->color = o.skin;
      break;
    case B::LeftFoot:
    case B::RightFoot:
      shape->shape = BoneShape::Box;
      shape->size = {p.limbThickness, p.ankleHeight, p.footLength};
      // The box reaches from 0.3 of the foot length behind the ankle to 0.7 in front, which puts
      // its centre 0.2 ahead. Its front edge thus meets the toe joint.
      shape->center = {0, -p.ankleHeight / 2, p.footLength * (kToeForward - 0.5f)};
      break;
    case B::Hips:
      shape->shape = BoneShape::Box;
      // Adding one limb thickness widens the box to the outer sides of both thighs.
      shape->size = {p.hipWidth + p.limbThickness, p.hipsToSpine, p.torsoThickness};
      shape->center = {0, p.hipsToSpine / 2, 0};
      break;
    default:  // toes: the foot's box covers them
      // The component was added before the bone was examined, so it has to be removed again here.
      bone.scene().Destroy(shape);
      break;
  }
}

}  // namespace sky
