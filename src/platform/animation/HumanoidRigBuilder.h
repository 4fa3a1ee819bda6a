#pragma once
// Builds a humanoid skeleton of bone scene objects (named after HumanBone) below a
// character object, in rest pose: standing, facing +z, arms hanging, feet at the
// parent's origin, every bone's local rotation the identity. Optionally gives each bone
// a BoneAttachment shape, so the character can be drawn without a model file.
#include "platform/animation/HumanBone.h"
#include "platform/animation/HumanoidProportions.h"
#include "platform/core/Math.h"

namespace sky {

class SceneObject;

struct HumanoidRigOptions {
  bool shapes = true;
  Color skin{0.87f, 0.72f, 0.6f};
  Color body{0.2f, 0.3f, 0.7f};
};

class HumanoidRigBuilder {
 public:
  // Returns the Hips object.
  static SceneObject* Build(SceneObject& parent, const HumanoidProportions& p = {}, const HumanoidRigOptions& o = {});
  // Where a bone sits in its parent bone's space (Hips: in the character's space).
  static Vector3 RestOffset(HumanBone bone, const HumanoidProportions& p);

 private:
  static void AddShape(SceneObject& bone, HumanBone which, const HumanoidProportions& p, const HumanoidRigOptions& o);
};

}  // namespace sky
