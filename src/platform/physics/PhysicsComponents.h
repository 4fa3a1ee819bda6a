#pragma once

namespace sky {

// Registers every physics component type (idempotent): Rigidbody, BoxCollider,
// SphereCollider, CapsuleCollider, MeshCollider, Joint, ConstantForce.
void RegisterPhysicsComponents();

}  // namespace sky
