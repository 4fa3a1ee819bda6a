/*
 * Reacts to one strike in two stages. TakeDamage switches off the collider and starts the animator
 * at once, then schedules a second step by name: Disable, which destroys the object, or
 * ShowCutscene, which swaps the dialogue for the cut-scene. isLast picks the branch, and both
 * names are registered in Describe.
 */
#include "missions/DetectTrigger.h"

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace skyswing {
namespace {
const int32_t kVictoryTrigger = sky::Animator::StringToHash("victory");
}

void DetectTrigger::TakeDamage(int /*damageAmount*/, const sky::Vector3& /*damagePoit*/) {
  if (auto* lock = GetComponent<sky::BoxCollider>()) lock->SetEnabled(false);
  if (anim) anim->SetEnabled(true);
  if (!isLast) {
    // Returning here keeps an ordinary lock from touching the prisoner or the dialogue.
    Invoke("Disable", kRemoveDelay);
    return;
  }
  if (prisoner)
    if (auto* animator = prisoner->GetComponent<sky::Animator>()) animator->SetTrigger(kVictoryTrigger);
  if (dialogText) dialogText->text = kFreedText;
  if (Dialog) Dialog->SetActive(true);
  Invoke("ShowCutscene", kCutsceneDelay);
}

void DetectTrigger::Disable() {
  if (anim) anim->SetEnabled(false);
  scene().Destroy(&gameObject());
}

void DetectTrigger::ShowCutscene() {
  if (Dialog) Dialog->SetActive(false);
  // A HandleCutscene on the activated object waits in game time, so a zero time scale would hold
  // it up.
  sky::Time::SetTimeScale(1);
  if (cutscene) cutscene->SetActive(true);
}

void DetectTrigger::Describe(sky::ComponentType<DetectTrigger>& t) {
  t.Field("anim", &DetectTrigger::anim)
      .Field("isLast", &DetectTrigger::isLast)
      .Field("prisoner", &DetectTrigger::prisoner)
      .Field("Dialog", &DetectTrigger::Dialog)
      .Field("dialogText", &DetectTrigger::dialogText)
      .Field("cutscene", &DetectTrigger::cutscene);
  t.Operation("Disable", &DetectTrigger::Disable);
  t.Operation("ShowCutscene", &DetectTrigger::ShowCutscene);
}

}  // namespace skyswing
