#pragma once
// What a character sees. It sits on the object of the character's detection sphere (a
// sphere collider, usually a trigger) and sees a target that is inside that sphere, or
// within `range` and inside the view cone ahead of its object with a clear line from the
// eye to the target (a physics line cast against `obstacleLayers` that meets nothing
// but the target itself).
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class SphereCollider;

class SightSensor : public Component {
 public:
  float range = 15;         // m
  float viewAngle = 120;    // degrees across the cone, centred on the facing
  float eyeHeight = 1.6f;   // m above the object's origin
  float targetHeight = 1.2f;  // m above the target's origin, where the eye looks
  LayerMask obstacleLayers = Layers::DefaultRaycastMask();

  bool CanSee(const SceneObject& target) const;
  bool InDetectionSphere(const SceneObject& target) const;
  bool HasClearLine(const SceneObject& target) const;

  static void Describe(ComponentType<SightSensor>& t);

 private:
  float DetectionRadius(const SphereCollider* sphere) const;  // m, 0 without a sphere or when it is off
};

}  // namespace sky
