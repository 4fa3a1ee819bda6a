/*
 * Lets through only colliders tagged as the player and hands ShowDialogue a null leader, which
 * leaves enemyCommander as it was.
 */
#include "missions/Girl.h"

#include "character/Statics.h"
#include "missions/LevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {

void Girl::OnTriggerEnter(sky::Collider& other) {
  if (other.gameObject().tag() != Statics::player) return;
  if (LevelManager* level = LevelManager::Instance.get()) level->ShowDialogue(nullptr);
}

}  // namespace skyswing
