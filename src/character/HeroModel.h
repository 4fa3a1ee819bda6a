#pragma once
// The hero's look, built when the model is created: a humanoid rig from the animation
// layer's builder, dressed with primitive pieces (mesh renderers on child objects of the
// bones) in a suit with a visor, gloves, boots and a pack. The colours and proportions
// are editor values of the model template.
#include "platform/animation/HumanBone.h"
#include "platform/animation/HumanoidProportions.h"
#include "platform/core/Math.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class HeroModel : public sky::Component {
 public:
  sky::HumanoidProportions proportions;
  sky::Color suitColor{0.1f, 0.55f, 0.6f};    // torso and upper limbs
  sky::Color trimColor{0.15f, 0.15f, 0.18f};  // lower limbs, hips, neck
  sky::Color accentColor{0.95f, 0.5f, 0.1f};  // gloves, boots, pack
  sky::Color visorColor{0.05f, 0.05f, 0.08f};

  void OnCreate() override;

  // Dresses the built model again in other colours (a suit of the showroom): the old
  // pieces stop drawing at once and are removed at the end of the frame.
  void Wear(const sky::Color& suit, const sky::Color& trim, const sky::Color& accent);

  static void Describe(sky::ComponentType<HeroModel>& t);

 private:
  void Dress();
  void Undress();
  void AddLimb(sky::HumanBone bone, sky::HumanBone end, float thickness, const sky::Color& color);
  void AddPiece(sky::HumanBone bone, sky::PrimitiveType shape, const sky::Vector3& center, const sky::Vector3& size,
                const sky::Color& color, const sky::Quaternion& rotation = sky::Quaternion::Identity());
  sky::SceneObject* Bone(sky::HumanBone bone) const;
};

}  // namespace skyswing
