/*
 * Builds an enemy's body when the component is created. Proportions turns height and build into
 * measurements, the rig builder creates the bones from them, and Dress hangs primitives on those
 * bones. The bones must exist before Dress runs, because each piece finds its bone by name below
 * this object. The same measurements go to the builder and to Dress, which keeps the pieces fitted
 * to the skeleton.
 */
#include "combat/EnemyModel.h"

#include "character/BoneDressing.h"

#include <string>
#include <tuple>

#include "platform/animation/HumanoidRigBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace skyswing {

using sky::HumanBone;
using sky::PrimitiveType;
using sky::Vector3;

namespace {
constexpr float kFistSize = 0.12f;               // m across
constexpr float kBandanaHeight = 0.07f;          // m
constexpr float kArmbandLength = 0.07f;          // m

// Searches depth first and returns the first match; the starting object itself isn't tested.
sky::SceneObject* FindBelow(const sky::SceneObject& o, std::string_view name) {
  for (const auto& child : o.children()) {
    if (child->name() == name) return child.get();
    if (sky::SceneObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

// Bone lengths come from the height alone. Build scales only widths and thicknesses, so a build of
// 1.2 makes limbs 20% thicker without moving the knees or elbows.
sky::HumanoidProportions EnemyModel::Proportions() const {
  sky::HumanoidProportions p = sky::HumanoidProportions::ForHeight(height);
  p.shoulderWidth *= build;
  p.hipWidth *= build;
  p.limbThickness *= build;
  p.torsoThickness *= build;
  return p;
}

void EnemyModel::OnCreate() {
  // A copy of a built enemy already carries its bones.
  if (FindBelow(gameObject(), sky::HumanBoneName(HumanBone::Hips))) return;
  const sky::HumanoidProportions p = Proportions();
  sky::HumanoidRigOptions plain;
  // The builder's own shapes are turned off because Dress supplies the visible ones.
  plain.shapes = false;
  sky::HumanoidRigBuilder::Build(gameObject(), p, plain);
  Dress(p);
}

void EnemyModel::Dress(const sky::HumanoidProportions& p) {
  using B = HumanBone;
  // Already scaled by build in Proportions, so the pieces below mustn't multiply it by build
  // again.
  const float limb = p.limbThickness;
  // An open jacket over a dark torso, a little wider than the body.
  AddPiece(B::Hips, PrimitiveType::Box, {0, p.hipsToSpine / 2, 0}, {p.hipWidth + limb * 1.1f, p.hipsToSpine + 0.05f, p.torsoThickness}, trouserColor);
  // Centres are in the bone's own space: half the bone's length up makes the box span from this
  // joint to the next.
  AddPiece(B::Spine, PrimitiveType::Box, {0, p.spineLength / 2, 0}, {p.shoulderWidth * 0.78f, p.spineLength, p.torsoThickness}, jacketColor);
  AddPiece(B::Chest, PrimitiveType::Box, {0, p.chestLength / 2, 0}, {p.shoulderWidth * 0.86f, p.chestLength, p.torsoThickness * 1.05f}, jacketColor);
  AddPiece(B::UpperChest, PrimitiveType::Box, {0, p.upperChestLength / 2, 0}, {p.shoulderWidth + limb * 1.2f, p.upperChestLength, p.torsoThickness * 1.05f}, jacketColor);
  // A stripe down the front of the jacket in the accent colour.
  AddPiece(B::Chest, PrimitiveType::Box, {0, p.chestLength * 0.5f, p.torsoThickness * 0.53f}, {0.05f, p.chestLength * 2.6f, 0.01f}, accentColor);
  // Bare neck and head with a bandana round the brow.
  AddLimb(p, B::Neck, B::Head, limb * 0.85f, skinColor);
  AddPiece(B::Head, PrimitiveType::Sphere, {0, p.headHeight / 2, 0}, Vector3::One() * p.headHeight, skinColor);
  // Slightly wider than the head sphere (1.04 against 1), so the band stands out from the skin.
  AddPiece(B::Head, PrimitiveType::Box, {0, p.headHeight * 0.78f, 0}, {p.headHeight * 1.04f, kBandanaHeight, p.headHeight * 1.04f}, accentColor);
  for (const auto& [upper, lower, hand] : {std::tuple{B::LeftUpperArm, B::LeftLowerArm, B::LeftHand},
                                           std::tuple{B::RightUpperArm, B::RightLowerArm, B::RightHand}}) {
    AddLimb(p, upper, lower, limb * 1.1f, jacketColor);
    AddLimb(p, lower, hand, limb, jacketColor);
    // The fist size is a fixed constant that Proportions doesn't touch, so build is applied here:
    // 0.12 m at a build of 1.2 gives 0.144 m.
    AddPiece(hand, PrimitiveType::Sphere, {0, -p.handLength * 0.4f, 0}, Vector3::One() * kFistSize * build, skinColor);
  }
  // At 1.25 limb widths the band is wider than the sleeve's 1.1 and stays visible around it. It
  // goes on the left arm only, hence its place outside the loop.
  AddPiece(B::LeftUpperArm, PrimitiveType::Box, {0, -p.upperArmLength * 0.35f, 0}, {limb * 1.25f, kArmbandLength, limb * 1.25f}, accentColor);
  for (const auto& [upper, lower, foot] : {std::tuple{B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot},
                                           std::tuple{B::RightUpperLeg, B::RightLowerLeg, B::RightFoot}}) {
    AddLimb(p, upper, lower, limb * 1.2f, trouserColor);
    AddLimb(p, lower, foot, limb * 1.05f, trouserColor);
    // Shifted forward by a quarter of its length, the shoe runs from 0.25 foot lengths behind the
    // ankle to 0.75 ahead. For a foot of 0.26 m that is 0.065 m of heel and 0.195 m in front.
    AddPiece(foot, PrimitiveType::Box, {0, -p.ankleHeight / 2, p.footLength * 0.25f}, {limb * 1.1f, p.ankleHeight + 0.04f, p.footLength}, jacketColor);
  }
}

// A capsule from the bone to its end bone.
void EnemyModel::AddLimb(const sky::HumanoidProportions& p, HumanBone bone, HumanBone end, float thickness,
                         const sky::Color& color) {
  BoneDressing::AddLimb(FindBelow(gameObject(), sky::HumanBoneName(bone)), bone, end, thickness, color, p);
}

void EnemyModel::AddPiece(HumanBone bone, PrimitiveType shape, const Vector3& center, const Vector3& size,
                          const sky::Color& color, const sky::Quaternion& rotation) {
  BoneDressing::AddPiece(FindBelow(gameObject(), sky::HumanBoneName(bone)), bone, shape, center, size, color, rotation);
}

// These values are read while the body is built; changing one afterwards doesn't reshape or
// recolour the pieces.
void EnemyModel::Describe(sky::ComponentType<EnemyModel>& t) {
  t.Field("height", &EnemyModel::height)
      .Field("build", &EnemyModel::build)
      .Field("jacketColor", &EnemyModel::jacketColor)
      .Field("trouserColor", &EnemyModel::trouserColor)
      .Field("accentColor", &EnemyModel::accentColor)
      .Field("skinColor", &EnemyModel::skinColor);
}

}  // namespace skyswing
