/*
 * Splits the scene into two steps: OnActivate hides objects, fades the map and schedules End by
 * name, and End shows the remaining objects and reports to LevelManager. Victory is not declared
 * here but results from setting Objectives to zero.
 */
#include "missions/HandleCutscene.h"

#include "missions/LevelManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/Minimap.h"
#include "platform/scene/Scene.h"

namespace skyswing {

void HandleCutscene::OnActivate() {
  for (auto& object : toDeactivate)
    if (object) object->SetActive(false);
  // A cut-scene placed from a level template cannot name the scene's minimap: it fades the
  // scene's own then.
  sky::SceneObject* map = minimap.get();
  if (map == nullptr)
    if (auto* found = scene().FindComponent<sky::Minimap>()) map = &found->gameObject();
  if (map)
    if (auto* group = map->GetComponent<sky::InterfaceGroup>()) group->alpha = 0;
  Invoke("End", kLength);
}

void HandleCutscene::End() {
  for (auto& object : toActivate)
    if (object) object->SetActive(true);
  LevelManager* level = LevelManager::Instance.get();
  if (level == nullptr) return;
  // Zero has to be written before the check, which returns without effect while objectives are
  // open and the level is not lost.
  level->Objectives = 0;
  level->OnLevelCheck();
}

void HandleCutscene::Describe(sky::ComponentType<HandleCutscene>& t) {
  t.Field("toDeactivate", &HandleCutscene::toDeactivate)
      .Field("toActivate", &HandleCutscene::toActivate)
      .Field("minimap", &HandleCutscene::minimap);
  t.Operation("End", &HandleCutscene::End);
}

}  // namespace skyswing
