#pragma once
// Dressing a procedural humanoid: primitive pieces hung on its bone objects. The hero, the
// gangs and the bystanders are all built from these two calls.
#include "platform/animation/HumanBone.h"
#include "platform/animation/HumanoidProportions.h"
#include "platform/core/Math.h"
#include "platform/render/Primitives.h"

namespace sky {
class SceneObject;
}

namespace skyswing::BoneDressing {

// The end of every piece's object name ("LeftHandPiece"), by which a model finds its dressing.
inline constexpr const char* kPieceSuffix = "Piece";

// A primitive on the bone object, placed in the bone's frame; nothing when the bone is missing.
void AddPiece(sky::SceneObject* boneObject, sky::HumanBone bone, sky::PrimitiveType shape, const sky::Vector3& center,
              const sky::Vector3& size, const sky::Color& color,
              const sky::Quaternion& rotation = sky::Quaternion::Identity());

// A capsule of the given thickness from the bone to its end bone, along their rest offset.
void AddLimb(sky::SceneObject* boneObject, sky::HumanBone bone, sky::HumanBone end, float thickness,
             const sky::Color& color, const sky::HumanoidProportions& proportions);

}  // namespace skyswing::BoneDressing
