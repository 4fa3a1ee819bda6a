/*
 * Resolves the other collider's object, or null when no collider is set.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

namespace sky {

SceneObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

}  // namespace sky
