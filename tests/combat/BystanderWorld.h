#pragma once
// A running engine with the game's components registered, and one-line builders for
// bystanders and the walls and bodies they meet. Step() runs one frame of one physics step.
#include <cmath>
#include <string>

#include "EngineFixture.h"
#include "GameStartup.h"
#include "combat/PopulationScript.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace skyswing::test {

struct BystanderWorld : sky::test::EngineFixture {
  BystanderWorld() { RegisterAllComponents(); }

  void Step(int steps = 1) { Frames(steps, sky::Time::kFixedStep); }
  // The frame that gives new components their first-frame callback, without a physics step.
  void FirstFrame() { Frames(1, 0.0f); }
  // One step in which the physics world takes in colliders made since the last one;
  // queries see them from the next step on.
  void Settle() { Step(); }

  // A bystander as the template builds it, minus the look: kinematic body, box collider,
  // the probe; with an animator running the bystanders' controller when `animated`.
  skyswing::PopulationScript* Bystander(const std::string& name, const sky::Vector3& at, bool animated = false) {
    sky::SceneObject* o = Create(name);
    o->transform().SetPosition(at);
    if (animated) {
      auto* animator = o->AddComponent<sky::Animator>();
      EXPECT_TRUE(animator->SetController("bystanders/BystanderController.json"));
    }
    auto* body = o->AddComponent<sky::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* box = o->AddComponent<sky::BoxCollider>();
    box->size = {0.5f, 1.75f, 0.4f};
    box->center = {0, 0.875f, 0};
    return o->AddComponent<skyswing::PopulationScript>();
  }
  sky::SceneObject* Wall(const sky::Vector3& at, const sky::Vector3& size) {
    sky::SceneObject* o = Create("Wall");
    o->transform().SetPosition(at);
    o->AddComponent<sky::BoxCollider>()->size = size;
    return o;
  }
  // A dynamic ball without gravity, sent flying at `velocity`.
  sky::SceneObject* Ball(const sky::Vector3& at, const sky::Vector3& velocity) {
    sky::SceneObject* o = Create("Ball");
    o->transform().SetPosition(at);
    o->AddComponent<sky::SphereCollider>()->radius = 0.2f;
    auto* body = o->AddComponent<sky::Rigidbody>();
    body->useGravity = false;
    body->velocity = velocity;
    return o;
  }

  // Heading seen from above, degrees clockwise from +z, in 0..360.
  static float Yaw(const sky::SceneObject& o) {
    const sky::Vector3 f = o.transform().forward();
    const float deg = std::atan2(f.x, f.z) * 57.29578f;
    return deg < -0.01f ? deg + 360 : deg;
  }
};

}  // namespace skyswing::test
