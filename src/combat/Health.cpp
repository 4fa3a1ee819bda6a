/*
 * Keeps a character's health and carries it through damage, death and the delayed aftermath, for
 * the player and enemies alike. HitBox is the attacking side: it finds targets and calls their
 * TakeDamage, which calls Death once health runs out. Death sets isDead and schedules
 * CheckPlayerDeath, where the player's and the enemies' paths part. The trigger callbacks turn a
 * living character toward the player and open the interrogation dialogue.
 */
#include "combat/Health.h"

#include <utility>
#include <vector>

#include "character/Statics.h"
#include "combat/EffectsManager.h"
#include "missions/EnemyPoint.h"
#include "missions/GameManager.h"
#include "missions/LevelManager.h"
#include "missions/SoundManager.h"
#include "missions/enablePrisoner.h"
#include "platform/ai/NavMeshAgent.h"
#include "platform/ai/SightSensor.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/ui/MinimapMarker.h"

namespace skyswing {

namespace {
constexpr int kMeleeDamage = 20;           // health points per collider struck
constexpr float kStrikeRise = 1;           // m above the attacker's origin
constexpr float kStrikeReach = 1;          // m ahead of the attacker
constexpr float kStrikeRadius = 0.7f;      // m
constexpr float kCameraKick = 0.2f;        // look offset of a landed strike
constexpr float kNavMeshDelay = 2;         // s after an enemy's first frame
constexpr float kAfterDeathDelay = 4;      // s from death to the level's loss or the body's removal
constexpr float kEnterTurnRate = 2;        // per second of step, the turn when the player comes in
constexpr float kStayTurnRate = 5;         // per second of step, the turn while the player stays
constexpr int kCommanderDeathType = 1;     // the leader's own fall
constexpr const char* kDeathLine = "death hi ho gaii";
}  // namespace

// Static, so one event serves all characters and listeners hear of strikes by each of them.
Health::HitEvent Health::OnHit;

void Health::OnFirstFrame() {
  // Overwrites a currentHealth loaded from content; startingHealth is the value to edit.
  currentHealth = startingHealth;
  anim = GetComponent<sky::Animator>();
  if (charType != CharType::Enemy) return;
  detectCollider = gameObject().GetComponentInChildren<sky::SphereCollider>();
  // Kept from the start, because a leader leaves its parent on death and a later search upwards
  // would miss the spawn point.
  spwaner = gameObject().GetComponentInParent<EnemyPoint>();
  Invoke("EnableNavMesh", kNavMeshDelay);
}

void Health::EnableNavMesh() {
  if (auto* agent = GetComponent<sky::NavMeshAgent>()) agent->SetEnabled(true);
}

void Health::TakeDamage(int damageAmount, const sky::Vector3& damagePoint) {
  // Together with the flag set in Death, this makes a character die only once, even if more hits
  // land on the body.
  if (isDead) return;
  currentHealth -= damageAmount;
  if (anim) anim->SetTrigger(Statics::hitReaction);
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEffect(sounds->punchEffect);
  if (EffectsManager* effects = EffectsManager::Instance()) effects->PlayEffect(effects->hitEffect, damagePoint);
  if (charType == CharType::Player)
    if (LevelManager* level = LevelManager::Instance.get()) level->UpdatePlayerHealth(currentHealth);
  // A hit may overshoot: 10 points less 20 gives -10, which still counts as death and is then
  // stored as 0.
  if (currentHealth <= 0) {
    Death();
    currentHealth = 0;
  }
}

void Health::Death() {
  if (SoundManager* sounds = SoundManager::Instance())
    sounds->PlayEffect(charType == CharType::Enemy ? sounds->enemyDead : sounds->playerDead);
  // Runs before the isDead flag reaches the animator, so the leader's death type is already set
  // when the fall is triggered.
  if (commander) DeathOfCommander();
  if (anim) anim->SetBool(Statics::isDead, true);
  isDead = true;
  if (spwaner) spwaner->DecreaseEnemies(this);
  if (isPolice)
    if (auto* prisoner = GetComponent<enablePrisoner>()) prisoner->SetGo();
  sky::Log::Info("{}", kDeathLine);
  Invoke("CheckPlayerDeath", kAfterDeathDelay);
}

// The leader stops sensing, falls its own way and leaves its group's object, keeping its
// place in the world.
void Health::DeathOfCommander() {
  if (detectCollider) {
    // The sensor is found through the collider, so it is looked up before the collider is
    // destroyed.
    if (auto* sensor = detectCollider->GetComponent<sky::SightSensor>()) scene().Destroy(sensor);
    scene().Destroy(detectCollider.get());
  }
  if (anim) anim->SetInteger(Statics::deathType, kCommanderDeathType);
  transform().SetParent(nullptr, true);
}

// Despite its name this runs for any character that died. A leader's body stays in the scene,
// while other enemies are destroyed.
void Health::CheckPlayerDeath() {
  if (charType == CharType::Player) {
    // Set before the level check, so the status is already a loss when OnLevelCheck runs.
    GameManager::Instance().GameStatus = GameManager::kLoose;
    if (LevelManager* level = LevelManager::Instance.get()) level->OnLevelCheck();
  }
  if (auto* marker = gameObject().GetComponentInChildren<sky::MinimapMarker>(true)) marker->Remove();
  if (charType == CharType::Enemy && !commander) scene().Destroy(&gameObject());
}

// The sphere's centre is 1 m up and 1 m ahead with a radius of 0.7, so it covers 0.3 to 1.7 m in
// front of the attacker. That centre, not the point of contact, is passed on as the damage point,
// and the hit effect plays there.
void Health::HitBox() {
  const sky::Vector3 centre = transform().position() + sky::Vector3::Up() * kStrikeRise +
                              transform().forward() * kStrikeReach;
  for (sky::Collider* struck : sky::Physics::OverlapSphere(centre, kStrikeRadius, targetLayer, true)) {
    sky::Log::Debug("HitBox: {}", struck->gameObject().Path());
    auto* target = struck->gameObject().GetComponent<IDamageable>();
    // The damageable component must sit on the same object as the collider; others in reach are
    // skipped and raise no event.
    if (target == nullptr) continue;
    target->TakeDamage(kMeleeDamage, centre);
    if (!OnHit.empty()) OnHit.Raise(kCameraKick);
  }
}

void Health::TurnTowardPlayer(const sky::SceneObject& player, float factor) {
  sky::Vector3 toPlayer = player.transform().position() - transform().position();
  // Flattened so that a height difference doesn't tilt the character.
  toPlayer.y = 0;
  const sky::Quaternion look = sky::Quaternion::LookRotation(toPlayer);
  // The factor is a share of the angle still left, so the turn slows as it closes. At a 0.02 s
  // step, a rate of 5 gives 0.1: 90 degrees shrinks to 81, then to 72.9.
  transform().SetRotation(sky::Quaternion::Slerp(transform().rotation(), look, factor));
}

// A character without a spawn point qualifies on its own. In a group only the leader does, and
// only once the spawn point's count is down to zero.
bool Health::MayBeInterrogated() const {
  if (interogated) return false;
  if (!spwaner) return true;
  return spwaner->spawnCount <= 0 && commander;
}

void Health::OnTriggerEnter(sky::Collider& other) {
  if (charType == CharType::Player) return;
  const bool isPlayer = other.gameObject().CompareTag(Statics::player);
  // Only the turn depends on being alive; the interrogation below doesn't test isDead.
  if (isPlayer && !isDead) TurnTowardPlayer(other.gameObject(), kEnterTurnRate * sky::Time::fixedDeltaTime());
  if (isPlayer && MayBeInterrogated()) {
    if (LevelManager* level = LevelManager::Instance.get()) level->ShowDialogue(this);
    // Lasting, so coming back into the trigger doesn't open the dialogue again.
    interogated = true;
  }
}

void Health::OnTriggerStay(sky::Collider& other) {
  if (charType == CharType::Player || isDead) return;
  if (other.gameObject().CompareTag(Statics::player))
    TurnTowardPlayer(other.gameObject(), kStayTurnRate * sky::Time::fixedDeltaTime());
}

void Health::Describe(sky::ComponentType<Health>& t) {
  t.Field("startingHealth", &Health::startingHealth)
      .Field("currentHealth", &Health::currentHealth)
      .Field("isDead", &Health::isDead)
      .Field("commander", &Health::commander)
      .Field("interogated", &Health::interogated)
      .Field("isPolice", &Health::isPolice)
      .Field("commanderText", &Health::commanderText)
      .Field("spwaner", &Health::spwaner)
      .Field("targetLayer", &Health::targetLayer)
      .Field("anim", &Health::anim)
      .Field("detectCollider", &Health::detectCollider)
      .Field("charType", &Health::charType);
  // Invoke refers to two of these methods by string, so the names here and in those calls must
  // change together.
  t.Operation("HitBox", &Health::HitBox)
      .Operation("EnableNavMesh", &Health::EnableNavMesh)
      .Operation("CheckPlayerDeath", &Health::CheckPlayerDeath);
}

}  // namespace skyswing
