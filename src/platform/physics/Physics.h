#pragma once
// Queries on the current scene's physics world (see PhysicsWorld for the rules): the
// default mask is every layer but "Ignore Raycast", trigger volumes are skipped unless
// asked for, and a ray that starts inside a collider does not report it.
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/DebugLine.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Layers.h"

namespace sky {

class Collider;
class PhysicsWorld;

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static PhysicsWorld& World();  // the current scene's

  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = Layers::DefaultRaycastMask(), bool hitTriggers = false);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      LayerMask mask = Layers::DefaultRaycastMask(), bool hitTriggers = false);
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask mask = Layers::DefaultRaycastMask(),
                       bool hitTriggers = false);
  static bool Linecast(const Vector3& start, const Vector3& end, LayerMask mask = Layers::DefaultRaycastMask(),
                       bool hitTriggers = false);
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask = Layers::DefaultRaycastMask(),
                                              bool includeTriggers = false);
  static void DrawDebug(const DebugLineSink& sink);
};

}  // namespace sky
