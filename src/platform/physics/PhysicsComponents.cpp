/*
 * Fills the global component registry with the physics component types, each under a string equal
 * to its class name.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace sky {

void RegisterPhysicsComponents() {
  auto& registry = ComponentRegistry::Global();
  // These strings are separate from the C++ names: renaming a class leaves the name it is
  // registered under unchanged.
  registry.Register<Rigidbody>("Rigidbody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<MeshCollider>("MeshCollider");
  registry.Register<Joint>("Joint");
  registry.Register<ConstantForce>("ConstantForce");
}

}  // namespace sky
