#include "missions/HandleCutscene.h"

#include "missions/LevelManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/InterfaceGroup.h"

namespace skyswing {

void HandleCutscene::OnActivate() {
  for (auto& object : toDeactivate)
    if (object) object->SetActive(false);
  if (minimap)
    if (auto* group = minimap->GetComponent<sky::InterfaceGroup>()) group->alpha = 0;
  Invoke("End", kLength);
}

void HandleCutscene::End() {
  for (auto& object : toActivate)
    if (object) object->SetActive(true);
  LevelManager* level = LevelManager::Instance.get();
  if (level == nullptr) return;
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
