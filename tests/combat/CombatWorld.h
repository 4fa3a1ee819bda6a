#pragma once
// A small world for the fights: the engine with the game's components, the sound
// manager with the fight sounds, the effects manager with a hit effect and an
// interrogation effect made from templates, a level manager, and one-line builders for
// fighters (a box collider on a layer, an animator with a small controller that has the
// fight parameters, and a Health). Every frame runs exactly one physics step.
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "GameStartup.h"
#include "combat/EffectsManager.h"
#include "combat/Health.h"
#include "missions/GameManager.h"
#include "missions/LevelManager.h"
#include "missions/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skyswing::test {

class CombatWorld {
 public:
  static constexpr float kStep = sky::Time::kFixedStep;  // seconds per frame and step

  CombatWorld() {
    RegisterAllComponents();
    world.engine().AddModule(std::make_unique<sky::Input>());
    GameManager::Instance().GameStatus.clear();
    sky::SceneObject* managers = world.Create("Managers");
    sounds = managers->AddComponent<SoundManager>();
    sounds->punchEffect = Source(*managers, "sounds/punch.wav");
    sounds->enemyDead = Source(*managers, "sounds/enemy_death.wav");
    sounds->playerDead = Source(*managers, "sounds/player_death.wav");
    sounds->swingSound = Source(*managers, "sounds/swing.wav");
    effects = managers->AddComponent<EffectsManager>();
    effects->hitEffect.prefab = sky::TemplateRef("effects/HitEffect.json");
    effects->interogationEffect.prefab = sky::TemplateRef("effects/InterrogationEffect.json");
    // The level manager hears the fights' reports: the health bar (wide enough to show
    // an unclamped value), the dialogue panel, and the background sound that an ended
    // level switches off. It plays no level of its own (disabled: no level start).
    level = managers->AddComponent<LevelManager>();
    level->SetEnabled(false);
    sky::SceneObject* bar = world.Create("Health Bar", managers);
    healthBar = bar->AddComponent<sky::Slider>();
    healthBar->SetRange(-1000, 1000);
    level->Game_Elements.playerHealthSlider = healthBar;
    sky::SceneObject* dialogue = world.Create("Dialogue", managers);
    world.Create("Text", dialogue)->AddComponent<sky::Text>();
    dialogue->SetActive(false);
    level->Game_Elements.DialoguePanel = dialogue;
    level->SFX_Elements.Background_SFX = world.Create("Background", managers);
  }

  sky::Scene& scene() { return world.scene(); }
  void Steps(int count) { world.Frames(count, kStep); }
  void RunFor(float seconds) { world.RunFor(seconds, kStep); }

  // A fighter: a 0.6 m box standing on `position`, on the layer given, with an animator
  // and a Health of `startingHealth` that strikes `targetLayer`.
  Health* Fighter(const std::string& name, const sky::Vector3& position, Health::CharType type, int startingHealth,
                  const char* layer, const char* targetLayer, sky::SceneObject* parent = nullptr) {
    sky::SceneObject* o = world.Create(name, parent);
    o->SetLayer(sky::Layers::NameToLayer(layer));
    o->SetTag(type == Health::CharType::Player ? "Player" : "Enemy");
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<sky::BoxCollider>();
    box->size = {0.6f, 1.8f, 0.6f};
    box->center = {0, 0.9f, 0};
    o->AddComponent<sky::Rigidbody>()->isKinematic = true;
    auto* anim = o->AddComponent<sky::Animator>();
    (void)anim->SetController(std::string(SKY_TEST_DATA_DIR) + "/fighter.json");
    auto* health = o->AddComponent<Health>();
    health->charType = type;
    health->startingHealth = startingHealth;
    health->targetLayer = sky::LayerMask::GetMask({targetLayer});
    return health;
  }
  Health* Enemy(const std::string& name, const sky::Vector3& position, int startingHealth = 100,
                sky::SceneObject* parent = nullptr) {
    return Fighter(name, position, Health::CharType::Enemy, startingHealth, "Enemy", "Player", parent);
  }
  Health* Player(const sky::Vector3& position, int startingHealth = 100) {
    return Fighter("Hero", position, Health::CharType::Player, startingHealth, "Player", "Enemy");
  }

  static sky::Animator& Anim(Health* h) { return *h->GetComponent<sky::Animator>(); }
  float HealthBar() const { return healthBar->value(); }
  bool DialogueShown() const { return level->Game_Elements.DialoguePanel->activeSelf(); }
  void HideDialogue() { level->Game_Elements.DialoguePanel->SetActive(false); }
  // The level check found the level ended: its background sound is off.
  bool LevelEnded() const { return !level->SFX_Elements.Background_SFX->activeSelf(); }

  sky::test::EngineFixture world;
  SoundManager* sounds = nullptr;
  EffectsManager* effects = nullptr;
  LevelManager* level = nullptr;
  sky::Slider* healthBar = nullptr;

 private:
  static sky::AudioSource* Source(sky::SceneObject& o, const char* clip) {
    auto* s = o.AddComponent<sky::AudioSource>();
    s->playOnAwake = false;
    s->clip = sky::AudioClip::LoadOrEmpty(clip);
    return s;
  }
};

}  // namespace skyswing::test
