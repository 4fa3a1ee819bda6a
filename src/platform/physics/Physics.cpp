/*
 * Forwards static scene queries to the PhysicsWorld of the engine's current scene. Nothing is
 * cached here: each call looks the world up again, so it follows a change of scene.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace sky {

PhysicsWorld& Physics::World() { return Engine::Current().scene().System<PhysicsWorld>(); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      bool hitTriggers) {
  return World().Raycast(origin, direction, hit, maxDistance, mask, hitTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask, bool hitTriggers) {
  // The world's query needs a hit to write to; a caller who wants only yes or no gets this local
  // one, dropped on return.
  RaycastHit ignored;
  return World().Raycast(origin, direction, ignored, maxDistance, mask, hitTriggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask mask, bool hitTriggers) {
  return World().Linecast(start, end, hit, mask, hitTriggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, LayerMask mask, bool hitTriggers) {
  RaycastHit ignored;
  return World().Linecast(start, end, ignored, mask, hitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool includeTriggers) {
  return World().OverlapSphere(center, radius, mask, includeTriggers);
}

// Not a pure read: the world may first push stale poses of body-riding triggers into Bullet.
void Physics::DrawDebug(const DebugLineSink& sink) { World().DrawDebug(sink); }

}  // namespace sky
