#pragma once
// A gang member's look, built when the enemy is created: a humanoid rig on the enemy's own
// object (so its animator finds the bones there), dressed with primitive pieces: a dark
// jacket and trousers, a bandana and an armband in the accent colour, bare head and hands.
// Height and build are editor values, so a leader is simply a taller, broader member.
#include "platform/animation/HumanBone.h"
#include "platform/animation/HumanoidProportions.h"
#include "platform/core/Math.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class EnemyModel : public sky::Component {
 public:
  float height = 1.78f;  // m
  float build = 1;       // widths and thicknesses against an average build
  sky::Color jacketColor{0.14f, 0.14f, 0.16f};
  sky::Color trouserColor{0.1f, 0.1f, 0.12f};
  sky::Color accentColor{0.75f, 0.1f, 0.1f};
  sky::Color skinColor{0.78f, 0.6f, 0.48f};

  void OnCreate() override;

  static void Describe(sky::ComponentType<EnemyModel>& t);

 private:
  void Dress(const sky::HumanoidProportions& p);
  void AddLimb(const sky::HumanoidProportions& p, sky::HumanBone bone, sky::HumanBone end, float thickness,
               const sky::Color& color);
  void AddPiece(sky::HumanBone bone, sky::PrimitiveType shape, const sky::Vector3& center, const sky::Vector3& size,
                const sky::Color& color, const sky::Quaternion& rotation = sky::Quaternion::Identity());
  sky::HumanoidProportions Proportions() const;
};

}  // namespace skyswing
