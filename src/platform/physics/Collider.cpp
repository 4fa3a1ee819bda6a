/*
 * Registers a collider with its scene's physics world while it is active and passes field writes
 * on to that world.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace sky {

Rigidbody* Collider::attachedRigidbody() const {
  if (entry_) return entry_->body;
  // Before the world has placed the collider, the search climbs from its own object and passes
  // over bodies that are disabled or inactive.
  for (SceneObject* o = &gameObject(); o; o = o->parent())
    if (auto* body = o->GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) return body;
  return nullptr;
}

void OnColliderFieldWritten(Collider& collider) {
  if (collider.world_) collider.world_->QueueFieldCheck(collider);
}

void Collider::OnActivate() { scene().System<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDeactivate() {
  if (auto* world = scene().FindSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

void Collider::OnDestroyed() { OnDeactivate(); }

}  // namespace sky
