/*
 * Builds a humanoid skeleton scaled to height and build, then hangs coloured primitives on its
 * bones as body, clothes and accessories. OnCreate runs the rig builder first because the dressing
 * step finds each bone by name below this object. One set of proportions feeds both steps, so the
 * pieces fit the bones.
 */
#include "combat/BystanderModel.h"

#include "character/BoneDressing.h"

#include <tuple>

#include "platform/animation/HumanoidRigBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace skyswing {

using sky::HumanBone;
using sky::PrimitiveType;
using sky::Vector3;

namespace {
constexpr float kHandSize = 0.1f;                // m across
constexpr float kHairThickness = 0.04f;          // m over the crown
constexpr float kCoatHemBelowHips = 0.55f;       // m, about the knees
constexpr float kSkirtHemBelowHips = 0.45f;      // m

// Searches depth first and returns the first match, or null when there is none. The object itself
// is not tested, only what lies below it.
sky::SceneObject* FindBelow(sky::SceneObject& o, std::string_view name) {
  for (const auto& child : o.children()) {
    if (child->name() == name) return child.get();
    if (sky::SceneObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

void BystanderModel::OnCreate() {
  // A copy of a dressed bystander already carries its bones and pieces.
  if (FindBelow(gameObject(), sky::HumanBoneName(HumanBone::Hips))) return;
  sky::HumanoidProportions p = sky::HumanoidProportions::ForHeight(height);
  // build changes thickness and hip width but no bone length, so a heavier bystander is no taller.
  p.limbThickness *= build;
  p.torsoThickness *= build;
  p.hipWidth *= build;
  sky::HumanoidRigOptions plain;
  plain.shapes = false;
  sky::HumanoidRigBuilder::Build(gameObject(), p, plain);
  Dress(p);
}

sky::SceneObject* BystanderModel::Bone(HumanBone bone) const { return FindBelow(gameObject(), sky::HumanBoneName(bone)); }

void BystanderModel::Dress(const sky::HumanoidProportions& p) {
  using B = HumanBone;
  // The torso box is centred at half this height, so it starts at the spine bone. The hips box
  // reaches 3 cm past both ends of its span, which lets it overlap the torso and hides the seam.
  const float torsoHeight = p.spineLength + p.chestLength + p.upperChestLength;
  // Hips in the trousers' colour, one piece from the spine to the shoulders in the top's.
  AddPiece(B::Hips, PrimitiveType::Box, {0, p.hipsToSpine / 2, 0},
           {p.hipWidth + p.limbThickness, p.hipsToSpine + 0.06f, p.torsoThickness}, bottomColor);
  AddPiece(B::Spine, PrimitiveType::Box, {0, torsoHeight / 2, 0},
           {p.shoulderWidth + p.limbThickness * 0.6f, torsoHeight, p.torsoThickness}, topColor);
  AddLimb(B::Neck, B::Head, p.limbThickness * 0.8f, skinColor, p);
  AddPiece(B::Head, PrimitiveType::Sphere, {0, p.headHeight / 2, 0}, Vector3::One() * p.headHeight * 0.9f, skinColor);
  // The hair is a flattened sphere, set higher and further back than the head. For a head height
  // of 0.25 m the head ends at 0.2375 m and the hair at about 0.248 m, so roughly 1 cm shows over
  // the crown.
  AddPiece(B::Head, PrimitiveType::Sphere, {0, p.headHeight * 0.62f, -p.headHeight * 0.06f},
           Vector3{1, 0.7f, 1} * (p.headHeight * 0.9f + kHairThickness), hairColor);
  DressArms(p);
  DressLegs(p);
  DressExtras(p);
}

void BystanderModel::DressArms(const sky::HumanoidProportions& p) {
  using B = HumanBone;
  // A coat has long sleeves; casual tops and dresses show the forearms.
  const sky::Color forearm = outfit == BystanderOutfit::Coat ? topColor : skinColor;
  // Each limb hangs on its upper bone and ends at the next one, so the pieces follow the joints
  // when the skeleton is animated.
  for (const auto& [upper, lower, hand] : {std::tuple{B::LeftUpperArm, B::LeftLowerArm, B::LeftHand},
                                           std::tuple{B::RightUpperArm, B::RightLowerArm, B::RightHand}}) {
    AddLimb(upper, lower, p.limbThickness, topColor, p);
    AddLimb(lower, hand, p.limbThickness * 0.85f, forearm, p);
    AddPiece(hand, PrimitiveType::Sphere, {0, -p.handLength * 0.35f, 0}, Vector3::One() * kHandSize, skinColor);
  }
}

void BystanderModel::DressLegs(const sky::HumanoidProportions& p) {
  using B = HumanBone;
  // Under a skirt the legs are bare below the knee.
  const sky::Color shin = outfit == BystanderOutfit::Dress ? skinColor : bottomColor;
  for (const auto& [upper, lower, foot] : {std::tuple{B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot},
                                           std::tuple{B::RightUpperLeg, B::RightLowerLeg, B::RightFoot}}) {
    AddLimb(upper, lower, p.limbThickness * 1.15f, bottomColor, p);
    AddLimb(lower, foot, p.limbThickness, shin, p);
    // The centre sits a quarter of the foot length ahead of the ankle, so a quarter of the shoe
    // lies behind it and three quarters in front. The extra 0.03 m of height adds 1.5 cm above the
    // ankle and 1.5 cm below the sole.
    AddPiece(foot, PrimitiveType::Box, {0, -p.ankleHeight / 2, p.footLength * 0.25f},
             {p.limbThickness * 1.05f, p.ankleHeight + 0.03f, p.footLength}, shoeColor);
  }
}

void BystanderModel::DressExtras(const sky::HumanoidProportions& p) {
  using B = HumanBone;
  // Slightly wider than the torso box, which adds only 0.6 of the limb thickness, so the coat lies
  // outside the top instead of sharing its side faces. The 0.05 m shift makes the coat run from
  // 0.05 m above the hips bone to 0.50 m below it. The skirt's cylinder is given half its length
  // as height, where the box takes the full length.
  const float width = p.shoulderWidth + p.limbThickness * 0.8f;
  if (outfit == BystanderOutfit::Coat)  // hangs from the hips, so it swings with them
    AddPiece(B::Hips, PrimitiveType::Box, {0, -kCoatHemBelowHips / 2 + 0.05f, 0},
             {width, kCoatHemBelowHips, p.torsoThickness * 1.1f}, topColor);
  if (outfit == BystanderOutfit::Dress)
    AddPiece(B::Hips, PrimitiveType::Cylinder, {0, -kSkirtHemBelowHips / 2 + 0.05f, 0},
             {width * 1.1f, kSkirtHemBelowHips / 2, p.torsoThickness * 1.5f}, bottomColor);
  if (hat)
    AddPiece(B::Head, PrimitiveType::Cylinder, {0, p.headHeight * 0.95f, 0},
             {p.headHeight * 1.05f, 0.05f, p.headHeight * 1.05f}, accessoryColor);
  // The offset from the middle grows with hip width and limb thickness, so the bag stays beside
  // the leg on heavier builds too.
  if (bag)  // over the right shoulder, on the hip
    AddPiece(B::Hips, PrimitiveType::Box, {-(p.hipWidth / 2 + p.limbThickness * 1.2f), p.hipsToSpine, 0},
             {0.08f, 0.26f, 0.32f}, accessoryColor);
}

// A capsule from the bone to its end bone.
void BystanderModel::AddLimb(HumanBone bone, HumanBone end, float thickness, const sky::Color& color,
                             const sky::HumanoidProportions& p) {
  BoneDressing::AddLimb(Bone(bone), bone, end, thickness, color, p);
}

void BystanderModel::AddPiece(HumanBone bone, PrimitiveType shape, const Vector3& center, const Vector3& size,
                              const sky::Color& color, const sky::Quaternion& rotation) {
  BoneDressing::AddPiece(Bone(bone), bone, shape, center, size, color, rotation);
}

// These values are read while OnCreate dresses the figure; changing one later does not alter
// pieces already made.
void BystanderModel::Describe(sky::ComponentType<BystanderModel>& t) {
  t.Field("height", &BystanderModel::height)
      .Field("build", &BystanderModel::build)
      .Field("outfit", &BystanderModel::outfit)
      .Field("hat", &BystanderModel::hat)
      .Field("bag", &BystanderModel::bag)
      .Field("skinColor", &BystanderModel::skinColor)
      .Field("hairColor", &BystanderModel::hairColor)
      .Field("topColor", &BystanderModel::topColor)
      .Field("bottomColor", &BystanderModel::bottomColor)
      .Field("shoeColor", &BystanderModel::shoeColor)
      .Field("accessoryColor", &BystanderModel::accessoryColor);
}

}  // namespace skyswing
