/*
 * Registers the joint with its scene's physics world on activation and removes it on deactivation
 * or destruction. A joint deactivated and then destroyed is removed twice, so RemoveJoint must
 * accept one already gone.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace sky {

void Joint::OnActivate() { scene().System<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDeactivate() {
  if (auto* world = scene().FindSystem<PhysicsWorld>()) world->RemoveJoint(*this);
}

void Joint::OnDestroyed() { OnDeactivate(); }

void Joint::Describe(ComponentType<Joint>& t) {
  t.Field("connectedBody", &Joint::connectedBody)
      .Field("connectedAnchor", &Joint::connectedAnchor)
      .Field("anchor", &Joint::anchor)
      .Field("distance", &Joint::distance)
      .Field("rope", &Joint::rope);
}

}  // namespace sky
