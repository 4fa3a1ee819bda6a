/*
 * Hides the dialog's own object, then has the level manager, if there is one, hide its
 * instruction.
 */
#include "missions/MissionDialog.h"

#include "missions/LevelManager.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {

void MissionDialog::Close() {
  gameObject().SetActive(false);
  if (LevelManager* level = LevelManager::Instance.get()) level->HideInstruction();
}

}  // namespace skyswing
