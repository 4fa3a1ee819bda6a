#pragma once
// A small world for the hero's tests: the engine with input, physics, animation, audio
// and the game's components registered; one-line builders for ground and walls, a
// follow-camera rig that only gives its heading, the sound manager, and the hero from
// its content template. Every frame runs exactly one physics step.
#include <memory>
#include <string>

#include "GameStartup.h"
#include "EngineFixture.h"
#include "camera/CameraComponents.h"
#include "camera/CameraManager.h"
#include "character/CharacterComponents.h"
#include "character/InputHandler.h"
#include "character/StateManager.h"
#include "character/Statics.h"
#include "missions/MissionComponents.h"
#include "missions/SoundManager.h"
#include "movement/HandleMovement_PLayer.h"
#include "movement/MovementComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TemplateRef.h"

namespace skyswing::test {

class HeroWorld {
 public:
  static constexpr float kStep = sky::Time::kFixedStep;  // seconds per frame and step

  HeroWorld() {
    RegisterAllComponents();  // as the game does at start-up
    world.engine().AddModule(std::make_unique<sky::Input>());
  }

  sky::Scene& scene() { return world.scene(); }
  void Steps(int count) { world.Frames(count, kStep); }
  void RunFor(float seconds) { world.RunFor(seconds, kStep); }

  sky::SceneObject* Box(const std::string& name, const sky::Vector3& position, const sky::Vector3& size,
                        const char* layer = "Ground") {
    sky::SceneObject* o = world.Create(name);
    o->SetLayer(sky::Layers::NameToLayer(layer));
    o->transform().SetPosition(position);
    o->AddComponent<sky::BoxCollider>()->size = size;
    return o;
  }
  // 200 m square, top at y = 0: room for a running jump.
  sky::SceneObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {200, 1, 200}); }

  // The camera rig's root with its follow logic switched off: only its heading counts.
  CameraManager* Camera(float headingDegrees = 0) {
    sky::SceneObject* rig = world.Create("CameraRig");
    rig->transform().SetRotation(sky::Quaternion::Euler(0, headingDegrees, 0));
    auto* camera = rig->AddComponent<CameraManager>();
    camera->SetEnabled(false);
    return camera;
  }

  SoundManager* Sounds() {
    sky::SceneObject* o = world.Create("Sounds");
    auto* sounds = o->AddComponent<SoundManager>();
    sounds->groundHit = Source(*o, "sounds/landing.wav");
    sounds->jumpSound = Source(*o, "sounds/jump.wav");
    return sounds;
  }

  // The hero from its template, facing along the heading given.
  sky::SceneObject* Hero(const sky::Vector3& position, float headingDegrees = 0) {
    hero = scene().Instantiate(sky::TemplateRef("hero/Hero.json"), position,
                               sky::Quaternion::Euler(0, headingDegrees, 0));
    return hero;
  }
  // Ground, camera, sounds and the hero standing at the origin, settled for a few frames.
  void Stage(float heroHeading = 0) {
    Ground();
    Camera();
    Sounds();
    Hero({0, 0, 0}, heroHeading);
    Steps(kSettleFrames);
  }

  StateManager& states() const { return *hero->GetComponent<StateManager>(); }
  HandleMovement_PLayer& movement() const { return *hero->GetComponent<HandleMovement_PLayer>(); }
  InputHandler& input() const { return *hero->GetComponent<InputHandler>(); }
  sky::Rigidbody& body() const { return *hero->GetComponent<sky::Rigidbody>(); }
  sky::Animator& anim() const { return *hero->GetComponent<sky::Animator>(); }
  sky::Vector3 position() const { return hero->transform().position(); }
  static sky::Vector3 Flat(sky::Vector3 v) {
    v.y = 0;
    return v;
  }

  static void Axis(const char* name, float value) { sky::Input::Script().SetAxis(name, value); }
  static void Button(const char* name, bool held) { sky::Input::Script().SetButton(name, held); }

  static constexpr int kSettleFrames = 5;
  sky::SceneObject* hero = nullptr;
  sky::test::EngineFixture world;

 private:
  static sky::AudioSource* Source(sky::SceneObject& o, const char* clip) {
    auto* s = o.AddComponent<sky::AudioSource>();
    s->playOnAwake = false;
    s->clip = sky::AudioClip::LoadOrEmpty(clip);
    return s;
  }
};

}  // namespace skyswing::test
