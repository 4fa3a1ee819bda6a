/*
 * Turns trigger events from the player's collider into the level manager's single swingZone flag.
 */
#include "movement/SwingZone.h"

#include "character/Statics.h"
#include "missions/LevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {

void SwingZone::OnTriggerEnter(sky::Collider& other) { SetFlag(other, true); }

void SwingZone::OnTriggerLeave(sky::Collider& other) { SetFlag(other, false); }

void SwingZone::SetFlag(const sky::Collider& other, bool inside) {
  if (other.gameObject().tag() != Statics::player) return;
  // The flag is a plain bool, not a count; without a level manager the event is dropped.
  if (LevelManager* level = LevelManager::Instance.get()) level->swingZone = inside;
}

}  // namespace skyswing
