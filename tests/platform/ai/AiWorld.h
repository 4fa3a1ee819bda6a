#pragma once
// A yard for the AI kit: a 40 m ground with a wall across it, builders for a walker
// (kinematic capsule, animator with speed, attack, reaction and death parameters, a
// navigation agent, a sight sensor on a child with a detection sphere, and the enemy
// controller) and for a target tagged "Player". Every frame runs exactly one step.
#include <string>

#include "EngineFixture.h"
#include "platform/ai/AiComponents.h"
#include "platform/ai/EnemyAIController.h"
#include "platform/ai/NavMeshAgent.h"
#include "platform/ai/Navigation.h"
#include "platform/ai/SightSensor.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace sky::test {

class AiWorld {
 public:
  AiWorld() {
    RegisterPhysicsComponents();
    RegisterAnimationComponents();
    RegisterAiComponents();
  }

  Scene& scene() { return world.scene(); }
  Navigation& nav() { return scene().System<Navigation>(); }
  void Steps(int count) { world.Frames(count, Time::kFixedStep); }
  void RunFor(float seconds) { world.RunFor(seconds, Time::kFixedStep); }

  SceneObject* Box(const std::string& name, const Vector3& position, const Vector3& size, const char* layer = "Ground") {
    SceneObject* o = world.Create(name);
    o->SetLayer(Layers::NameToLayer(layer));
    o->transform().SetPosition(position);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }
  SceneObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
  // 3 m high, from x = -6 to 6, across z = 0.
  SceneObject* Wall() { return Box("Wall", {0, 1.5f, 0}, {12, 3, 0.6f}, "Obstical"); }

  SceneObject* Target(const Vector3& at) {
    SceneObject* o = world.Create("Hero");
    o->SetTag("Player");
    o->SetLayer(Layers::NameToLayer("Player"));
    o->transform().SetPosition(at);
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    o->AddComponent<Rigidbody>()->isKinematic = true;
    (void)o->AddComponent<Animator>()->SetController(std::string(SKY_TEST_DATA_DIR) + "/walker.json");
    return o;
  }

  // A walker facing `headingDegrees`; its agent starts disabled, as enemies' do.
  SceneObject* Walker(const std::string& name, const Vector3& at, float headingDegrees = 0) {
    SceneObject* o = world.Create(name);
    o->SetLayer(Layers::NameToLayer("Enemy"));
    o->transform().SetPosition(at);
    o->transform().SetRotation(Quaternion::Euler(0, headingDegrees, 0));
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    o->AddComponent<Rigidbody>()->isKinematic = true;
    (void)o->AddComponent<Animator>()->SetController(std::string(SKY_TEST_DATA_DIR) + "/walker.json");
    o->AddComponent<NavMeshAgent>()->SetEnabled(false);
    SceneObject* eyes = world.Create("Detection", o);
    eyes->SetLayer(Layers::kIgnoreRaycast);
    auto* sphere = eyes->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 2;
    auto* sensor = eyes->AddComponent<SightSensor>();
    sensor->obstacleLayers = LayerMask::GetMask({"Default", "Ground", "Obstical", "Player"});
    o->AddComponent<EnemyAIController>();
    return o;
  }

  static Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
  }

  EngineFixture world;
};

}  // namespace sky::test
