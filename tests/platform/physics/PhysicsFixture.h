#pragma once
// A running engine with the physics components registered, and one-line builders for
// the bodies and colliders the tests need. Step() runs one frame of exactly one step.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace sky::test {

class PhysicsFixture {
 public:
  PhysicsFixture() { RegisterPhysicsComponents(); }

  Scene& scene() { return world.scene(); }
  PhysicsWorld& physics() { return scene().System<PhysicsWorld>(); }
  void Step(int steps = 1) { world.Frames(steps, Time::kFixedStep); }

  SceneObject* Box(const std::string& name, const Vector3& position, const Vector3& size, SceneObject* parent = nullptr) {
    SceneObject* o = world.Create(name, parent);
    o->transform().SetPosition(position);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }
  // The ground: a 40 m × 1 m × 40 m box whose top is at y = 0.
  SceneObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

  SceneObject* Ball(const std::string& name, const Vector3& position, float radius = 0.5f, bool gravity = true) {
    SceneObject* o = world.Create(name);
    o->transform().SetPosition(position);
    o->AddComponent<SphereCollider>()->radius = radius;
    o->AddComponent<Rigidbody>()->useGravity = gravity;
    return o;
  }
  static Rigidbody& Body(SceneObject* o) { return *o->GetComponent<Rigidbody>(); }

  EngineFixture world;
};

// Records the physics callbacks its object receives, with the other collider's object name.
struct ContactRecorder : Component {
  struct Event {
    std::string kind;  // "enter", "stay", "leave", "collision"
    std::string other;
  };
  std::vector<Event> events;
  std::vector<Collision> collisions;

  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }
  void OnTriggerEnter(Collider& c) override { events.push_back({"enter", c.gameObject().name()}); }
  void OnTriggerStay(Collider& c) override { events.push_back({"stay", c.gameObject().name()}); }
  void OnTriggerLeave(Collider& c) override { events.push_back({"leave", c.gameObject().name()}); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back({"collision", c.gameObject()->name()});
    collisions.push_back(c);
  }
};

}  // namespace sky::test
