#include "missions/EnemyPoint.h"

#include "combat/EffectsManager.h"
#include "combat/Health.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace skyswing {

void EnemyPoint::OnFirstFrame() {
  myEnemyContainer.clear();
  commander = nullptr;
  for (Health* member : gameObject().GetComponentsInChildren<Health>()) {
    myEnemyContainer.emplace_back(member);
    if (member->commander) commander = member;
  }
  spawnCount = static_cast<int>(myEnemyContainer.size());
}

void EnemyPoint::DecreaseEnemies(Health*) {
  spawnCount -= 1;
  if (spawnCount > 0) return;
  if (commander && commander->isDead) PlaceInterrogationMarker();
}

// One unit in front of the leader's origin, as a small trigger that belongs to the
// leader's object: the player touching it opens the leader's dialogue.
void EnemyPoint::PlaceInterrogationMarker() {
  sky::SceneObject& leader = commander->gameObject();
  sky::SceneObject* marker = scene().CreateObject("InterrogationMarker", &leader);
  marker->transform().SetLocalPosition(leader.transform().InverseTransformDirection(leader.transform().forward()));
  marker->AddComponent<sky::SphereCollider>()->isTrigger = true;
  if (EffectsManager* effects = EffectsManager::Instance())
    effects->PlayEffect(effects->interogationEffect, marker->transform().position());
}

void EnemyPoint::Describe(sky::ComponentType<EnemyPoint>& t) {
  t.Field("spawnCount", &EnemyPoint::spawnCount).Field("myEnemyContainer", &EnemyPoint::myEnemyContainer);
}

}  // namespace skyswing
