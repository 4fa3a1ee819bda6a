#pragma once
// A bystander's look, built when it is created: a humanoid rig from the animation layer's
// builder, dressed with primitive pieces on its bones. Height, build, outfit and colours
// are editor values of the bystander templates, so a few templates make a varied crowd.
#include "platform/animation/HumanBone.h"
#include "platform/animation/HumanoidProportions.h"
#include "platform/core/Math.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

enum class BystanderOutfit {
  Casual,  // shirt and trousers
  Coat,    // a long coat down to the knees
  Dress,   // a top and a skirt to the knees
};

}  // namespace skyswing

template <>
struct sky::EnumNames<skyswing::BystanderOutfit> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"Casual", "Coat", "Dress"};
};

namespace skyswing {

class BystanderModel : public sky::Component {
 public:
  float height = 1.75f;  // m, sole to crown
  float build = 1.0f;    // girth of torso and limbs, 1 = average
  BystanderOutfit outfit = BystanderOutfit::Casual;
  bool hat = false;
  bool bag = false;
  sky::Color skinColor{0.85f, 0.68f, 0.55f};
  sky::Color hairColor{0.2f, 0.14f, 0.1f};
  sky::Color topColor{0.45f, 0.5f, 0.55f};     // shirt, coat or top
  sky::Color bottomColor{0.3f, 0.3f, 0.34f};   // trousers or skirt
  sky::Color shoeColor{0.15f, 0.13f, 0.12f};
  sky::Color accessoryColor{0.5f, 0.35f, 0.2f};  // hat and bag

  void OnCreate() override;

  static void Describe(sky::ComponentType<BystanderModel>& t);

 private:
  void Dress(const sky::HumanoidProportions& p);
  void DressLegs(const sky::HumanoidProportions& p);
  void DressArms(const sky::HumanoidProportions& p);
  void DressExtras(const sky::HumanoidProportions& p);
  void AddLimb(sky::HumanBone bone, sky::HumanBone end, float thickness, const sky::Color& color,
               const sky::HumanoidProportions& p);
  void AddPiece(sky::HumanBone bone, sky::PrimitiveType shape, const sky::Vector3& center, const sky::Vector3& size,
                const sky::Color& color, const sky::Quaternion& rotation = sky::Quaternion::Identity());
  sky::SceneObject* Bone(sky::HumanBone bone) const;
};

}  // namespace skyswing
