#pragma once
// The hero's world with its swing gear: the swing ball from its content template (given to
// the input handler before the hero's first frame), the joint template from the hero's own
// template, a level manager for the swing-zone flag, and a sound manager with the swing
// sound. Helpers put the hero in the air and wait out the cool-down.
#include "../character/HeroWorld.h"
#include "missions/LevelManager.h"
#include "movement/SwingZone.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Joint.h"
#include "platform/render/LineRenderer.h"

namespace skyswing::test {

class SwingWorld : public HeroWorld {
 public:
  static constexpr float kCoolDown = 1;  // s after the start of play (or a release)

  ~SwingWorld() { sky::Input::Script().ReleaseAll(); }

  sky::SceneObject* Ball() {
    ball = scene().Instantiate(sky::TemplateRef("movement/SwingBall.json"), {0, 0.25f, -5}, sky::Quaternion());
    return ball;
  }
  LevelManager* Level() {
    sky::SceneObject* o = world.Create("LevelManager");
    return o->AddComponent<LevelManager>();
  }
  // A swing zone: a trigger box on the SwingZone layer.
  sky::SceneObject* Zone(const std::string& name, const sky::Vector3& centre, const sky::Vector3& size) {
    sky::SceneObject* o = world.Create(name);
    o->SetLayer(sky::Layers::NameToLayer("SwingZone"));
    o->transform().SetPosition(centre);
    auto* box = o->AddComponent<sky::BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    o->AddComponent<SwingZone>();
    return o;
  }

  // Ground, camera, sounds (with the swing sound), a level manager, the ball and the
  // hero standing at the origin, settled; the cool-down is still running.
  void SwingStage(float heroHeading = 0) {
    Ground();
    Camera();
    SoundManager* sounds = Sounds();
    sounds->swingSound = sounds->gameObject().AddComponent<sky::AudioSource>();
    sounds->swingSound->playOnAwake = false;
    sounds->swingSound->clip = sky::AudioClip::LoadOrEmpty("sounds/swing.wav");
    level = Level();
    Ball();
    Hero({0, 0, 0}, heroHeading);
    hero->GetComponent<InputHandler>()->swingBall = ball;
    Steps(kSettleFrames);
  }
  void CoolDown() { RunFor(kCoolDown); }

  // The hero placed `height` metres above the ground, still, after one step of falling.
  void InTheAir(float height) {
    hero->transform().SetPosition({0, height, 0});
    body().velocity = sky::Vector3::Zero();
    Steps(1);
  }

  HandleMovement_PLayer& m() { return movement(); }
  sky::Rigidbody& ballBody() const { return *ball->GetComponent<sky::Rigidbody>(); }
  sky::ConstantForce& pull() const { return *ball->GetComponent<sky::ConstantForce>(); }
  sky::Joint* joint() { return movement().swingJoint.get(); }
  bool attached() { return joint() != nullptr; }
  static void Swing(bool held) { Button("Fire3", held); }

  sky::SceneObject* ball = nullptr;
  LevelManager* level = nullptr;
};

}  // namespace skyswing::test
