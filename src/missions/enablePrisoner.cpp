/*
 * Switches the level from the guard fight to the prisoner search in one call, SetGo, which is also
 * exposed by name as an operation.
 */
#include "missions/enablePrisoner.h"

#include "missions/DetectTrigger.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/MinimapMarker.h"
#include "platform/ui/Text.h"

namespace skyswing {

void enablePrisoner::SetGo() {
  if (diloagText) diloagText->text = kSearchText;
  if (Dialog) Dialog->SetActive(true);
  // Freezes scaled time while the player reads. Nothing in this class sets it back, so whatever
  // closes the dialog has to.
  sky::Time::SetTimeScale(0);
  for (auto& lock : colliders) {
    if (!lock) continue;
    lock->SetEnabled(true);
    // A lock without a DetectTrigger still gets its collider enabled.
    if (auto* trigger = lock->gameObject().GetComponent<DetectTrigger>()) trigger->SetEnabled(true);
  }
  if (Prisoner)
    if (auto* marker = Prisoner->GetComponentInChildren<sky::MinimapMarker>(true)) marker->SwitchOn();
}

void enablePrisoner::Describe(sky::ComponentType<enablePrisoner>& t) {
  t.Field("Prisoner", &enablePrisoner::Prisoner)
      .Field("colliders", &enablePrisoner::colliders)
      .Field("Dialog", &enablePrisoner::Dialog)
      .Field("diloagText", &enablePrisoner::diloagText);
  t.Operation("SetGo", &enablePrisoner::SetGo);
}

}  // namespace skyswing
