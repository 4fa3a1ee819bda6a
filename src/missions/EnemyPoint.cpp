/*
 * Counts a gang down to its last member. OnFirstFrame gathers the Health components below the
 * point and picks out the commander, DecreaseEnemies takes off one per call, and at zero it asks
 * LevelManager for an instruction and may place the marker.
 */
#include "missions/EnemyPoint.h"

#include "character/Statics.h"
#include "combat/EffectsManager.h"
#include "combat/Health.h"
#include "missions/LevelManager.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {

Health* EnemyPoint::Commander() const { return commander.get(); }

void EnemyPoint::OnFirstFrame() {
  myEnemyContainer.clear();
  for (Health* member : gameObject().GetComponentsInChildren<Health>()) myEnemyContainer.push_back(member);
  spawnCount = static_cast<int>(myEnemyContainer.size());
  commander = nullptr;
  // There is no early exit: if several members carry the flag the last one wins, and with none the
  // handle stays null and no marker is placed.
  for (auto& member : myEnemyContainer)
    if (member && member->commander) commander = member;
}

void EnemyPoint::OnTriggerEnter(sky::Collider& other) {
  if (other.gameObject().tag() != Statics::player) return;
  if (LevelManager* level = LevelManager::Instance.get()) level->ShowInGameInstruction(kApproachText);
  // Switching the zone off is what limits the approach text to one showing.
  if (auto* zone = GetComponent<sky::SphereCollider>()) zone->SetEnabled(false);
}

void EnemyPoint::DecreaseEnemies(Health* /*died*/) {
  spawnCount -= 1;
  // A gang of 3 returns here at 2 and at 1, and goes on at 0.
  if (spawnCount > 0) return;
  if (LevelManager* level = LevelManager::Instance.get()) level->ShowInGameInstruction(kClearedText);
  if (commander && commander->isDead) PlaceInterrogationMarker(*commander);
}

void EnemyPoint::PlaceInterrogationMarker(Health& leader) {
  sky::Transform& body = leader.transform();
  sky::SceneObject* marker = scene().CreateObject("InterrogationMarker", &leader.gameObject());
  // The world forward direction turned back into the body's space is its local forward axis, so
  // the marker sits one local unit ahead of the leader.
  marker->transform().SetLocalPosition(body.InverseTransformDirection(body.forward()));
  auto* zone = marker->AddComponent<sky::SphereCollider>();
  zone->isTrigger = true;
  if (EffectsManager* effects = EffectsManager::Instance())
    effects->PlayEffect(effects->interogationEffect, marker->transform().position());
}

void EnemyPoint::Describe(sky::ComponentType<EnemyPoint>& t) {
  t.Field("spawnCount", &EnemyPoint::spawnCount).Field("myEnemyContainer", &EnemyPoint::myEnemyContainer);
  t.Operation("DecreaseEnemies", [](EnemyPoint& p, const sky::OperationArg&) { p.DecreaseEnemies(nullptr); });
}

}  // namespace skyswing
