/*
 * Turns bones into visible shapes. AddPiece does the building, a child object with a mesh
 * renderer; AddLimb only works out the placement that makes a capsule reach from one joint to the
 * next.
 */
#include "character/BoneDressing.h"

#include <string>

#include "platform/animation/HumanoidRigBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace skyswing::BoneDressing {
namespace {
constexpr float kCapsulePrimitiveLength = 2.0f;  // m: the capsule primitive is 2 m end to end, 1 m across
}

void AddPiece(sky::SceneObject* boneObject, sky::HumanBone bone, sky::PrimitiveType shape, const sky::Vector3& center,
              const sky::Vector3& size, const sky::Color& color, const sky::Quaternion& rotation) {
  if (!boneObject) return;
  // HeroModel finds pieces to remove by this suffix, so the name matters beyond display.
  sky::SceneObject* piece =
      boneObject->scene().CreateObject(std::string(sky::HumanBoneName(bone)) + kPieceSuffix, boneObject);
  piece->transform().SetLocalPosition(center);
  piece->transform().SetLocalRotation(rotation);
  piece->transform().SetLocalScale(size);
  auto* renderer = piece->AddComponent<sky::MeshRenderer>();
  renderer->primitive = shape;
  renderer->material.color = color;
}

void AddLimb(sky::SceneObject* boneObject, sky::HumanBone bone, sky::HumanBone end, float thickness,
             const sky::Color& color, const sky::HumanoidProportions& proportions) {
  const sky::Vector3 span = sky::HumanoidRigBuilder::RestOffset(end, proportions);
  // Scale is relative to the primitive: a 0.4 m span gives 0.4 / 2 = 0.2 in y, while the 1 m width
  // lets thickness serve unchanged.
  const sky::Vector3 size{thickness, span.Magnitude() / kCapsulePrimitiveLength, thickness};
  AddPiece(boneObject, bone, sky::PrimitiveType::Capsule, span * 0.5f, size, color,
           sky::Quaternion::FromToRotation(sky::Vector3::Up(), span));
}

}  // namespace skyswing::BoneDressing
