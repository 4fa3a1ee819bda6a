/*
 * Builds the hero's bones once, hangs primitive pieces on them, and can swap those pieces for a
 * set in other colours. AddPiece and AddLimb look the bone up by name below this object and hand
 * it to BoneDressing, so a missing bone costs only its own pieces. No list of pieces is kept: they
 * are found again by name suffix and mesh renderer. The bones must therefore exist before Dress
 * runs, and the old pieces must be collected before new ones are added.
 */
#include "character/HeroModel.h"

#include "character/BoneDressing.h"

#include "platform/animation/HumanoidRigBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include <tuple>
#include <vector>

namespace skyswing {

using sky::HumanBone;
using sky::PrimitiveType;
using sky::Vector3;

namespace {
// The capsule primitive is 2 m tall and 1 m across; the sphere and box 1 m.
constexpr float kGloveSize = 0.13f;   // m across
constexpr float kVisorDepth = 0.06f;  // m
}  // namespace

void HeroModel::OnCreate() {
  // A copy of a built model already carries its bones.
  if (transform().Find(sky::HumanBoneName(HumanBone::Hips))) return;
  // With shapes off the builder supplies the bones without its own shapes, leaving the look to
  // Dress, which needs those bones in place to find them by name.
  sky::HumanoidRigOptions plain;
  plain.shapes = false;
  sky::HumanoidRigBuilder::Build(gameObject(), proportions, plain);
  Dress();
}

namespace {
// Depth first, so a match inside an earlier child wins over a later sibling. The starting object
// itself is not tested; no match gives nullptr, which BoneDressing::AddPiece accepts.
sky::SceneObject* FindBelow(sky::SceneObject& o, std::string_view name) {
  for (const auto& child : o.children()) {
    if (child->name() == name) return child.get();
    if (sky::SceneObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

void HeroModel::Wear(const sky::Color& suit, const sky::Color& trim, const sky::Color& accent) {
  suitColor = suit;
  trimColor = trim;
  accentColor = accent;
  // This order matters: new pieces carry the same suffix, so undressing second would remove them
  // too. The visor colour is not a parameter and stays as it was.
  Undress();
  Dress();
}

namespace {
void CollectPieces(sky::SceneObject& o, std::vector<sky::SceneObject*>& pieces) {
  for (const auto& child : o.children()) {
    // Both tests must hold. An object with the suffix but no renderer is searched like a bone,
    // while the children of a real piece are not visited.
    if (child->name().ends_with(BoneDressing::kPieceSuffix) && child->GetComponent<sky::MeshRenderer>())
      pieces.push_back(child.get());
    else
      CollectPieces(*child, pieces);
  }
}
}  // namespace

void HeroModel::Undress() {
  // Collected before anything is destroyed, so the walk never runs over child lists that are being
  // changed.
  std::vector<sky::SceneObject*> pieces;
  CollectPieces(gameObject(), pieces);
  for (sky::SceneObject* piece : pieces) {
    // Destruction waits for the end of the frame; without this the old and new pieces would be
    // drawn over each other until then.
    piece->GetComponent<sky::MeshRenderer>()->SetEnabled(false);
    scene().Destroy(piece);
  }
}

sky::SceneObject* HeroModel::Bone(HumanBone bone) const { return FindBelow(gameObject(), sky::HumanBoneName(bone)); }

void HeroModel::Dress() {
  const sky::HumanoidProportions& p = proportions;
  using B = HumanBone;
  const float limb = p.limbThickness;
  // Torso: hips, belly, chest and a broad upper chest.
  AddPiece(B::Hips, PrimitiveType::Box, {0, p.hipsToSpine / 2, 0}, {p.hipWidth + limb, p.hipsToSpine + 0.04f, p.torsoThickness}, trimColor);
  // Each torso box is centred half its length above its bone, so it starts at the joint and ends
  // where that length ends.
  AddPiece(B::Spine, PrimitiveType::Box, {0, p.spineLength / 2, 0}, {p.shoulderWidth * 0.7f, p.spineLength, p.torsoThickness * 0.9f}, suitColor);
  AddPiece(B::Chest, PrimitiveType::Box, {0, p.chestLength / 2, 0}, {p.shoulderWidth * 0.8f, p.chestLength, p.torsoThickness}, suitColor);
  AddPiece(B::UpperChest, PrimitiveType::Box, {0, p.upperChestLength / 2, 0}, {p.shoulderWidth + limb, p.upperChestLength, p.torsoThickness}, suitColor);
  // A pack on the back and a stripe across the chest.
  AddPiece(B::Chest, PrimitiveType::Box, {0, p.chestLength * 0.6f, -p.torsoThickness * 0.65f}, {p.shoulderWidth * 0.5f, p.chestLength * 1.6f, 0.1f}, accentColor);
  // Centred on the front face of the upper chest box, so half of its 1 cm depth, 5 mm, stands out.
  AddPiece(B::UpperChest, PrimitiveType::Box, {0, p.upperChestLength * 0.3f, p.torsoThickness * 0.5f}, {p.shoulderWidth * 0.9f, 0.03f, 0.01f}, accentColor);
  // Neck and head with a visor across the eyes.
  AddLimb(B::Neck, B::Head, limb * 0.8f, trimColor);
  AddPiece(B::Head, PrimitiveType::Sphere, {0, p.headHeight / 2, 0}, Vector3::One() * p.headHeight, suitColor);
  // The visor must break through the head sphere. For a 0.2 m head its front lies at 0.084 + 0.03
  // = 0.114 m, beyond the sphere's 0.1 m radius.
  AddPiece(B::Head, PrimitiveType::Box, {0, p.headHeight * 0.55f, p.headHeight * 0.42f}, {p.headHeight * 0.8f, p.headHeight * 0.22f, kVisorDepth}, visorColor);
  // Arms with gloves, legs with boots.
  for (const auto& [upper, lower, hand] : {std::tuple{B::LeftUpperArm, B::LeftLowerArm, B::LeftHand},
                                           std::tuple{B::RightUpperArm, B::RightLowerArm, B::RightHand}}) {
    AddLimb(upper, lower, limb, suitColor);
    AddLimb(lower, hand, limb * 0.9f, trimColor);
    AddPiece(hand, PrimitiveType::Sphere, {0, -p.handLength * 0.4f, 0}, Vector3::One() * kGloveSize, accentColor);
  }
  for (const auto& [upper, lower, foot] : {std::tuple{B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot},
                                           std::tuple{B::RightUpperLeg, B::RightLowerLeg, B::RightFoot}}) {
    AddLimb(upper, lower, limb * 1.15f, trimColor);
    AddLimb(lower, foot, limb, trimColor);
    // The boot runs from a quarter of the foot length behind the ankle to three quarters in front.
    // Its extra 4 cm of height is split, 2 cm above the ankle joint and 2 cm below the ankle
    // height.
    AddPiece(foot, PrimitiveType::Box, {0, -p.ankleHeight / 2, p.footLength * 0.25f}, {limb * 1.1f, p.ankleHeight + 0.04f, p.footLength}, accentColor);
  }
}

// A capsule from the bone to its end bone.
void HeroModel::AddLimb(HumanBone bone, HumanBone end, float thickness, const sky::Color& color) {
  BoneDressing::AddLimb(Bone(bone), bone, end, thickness, color, proportions);
}

void HeroModel::AddPiece(HumanBone bone, PrimitiveType shape, const Vector3& center, const Vector3& size,
                         const sky::Color& color, const sky::Quaternion& rotation) {
  BoneDressing::AddPiece(Bone(bone), bone, shape, center, size, color, rotation);
}

void HeroModel::Describe(sky::ComponentType<HeroModel>& t) {
  t.Field("proportions", &HeroModel::proportions)
      .Field("suitColor", &HeroModel::suitColor)
      .Field("trimColor", &HeroModel::trimColor)
      .Field("accentColor", &HeroModel::accentColor)
      .Field("visorColor", &HeroModel::visorColor);
}

}  // namespace skyswing
