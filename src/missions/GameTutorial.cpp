/*
 * Steps through the messages with two pieces of state: x is the number of the message that may be
 * dismissed next, and nextMsg tells whether one is waiting. ShowInstruction accepts a matching
 * number, hides that message and starts ShowNextMsg, which shows the next one and freezes the
 * game, or makes the level check.
 */
#include "missions/GameTutorial.h"

#include "missions/LevelManager.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {

void GameTutorial::SetMessageActive(int entry, bool active) {
  if (entry < 0 || entry >= static_cast<int>(Instruction.size())) return;
  if (auto& message = Instruction[static_cast<size_t>(entry)]) message->SetActive(active);
}

void GameTutorial::OnFirstFrame() {
  if (MsgPanel) MsgPanel->SetActive(true);
  SetMessageActive(0, true);
  nextMsg = true;
  x += 1;
}

void GameTutorial::ShowInstruction(int count) {
  if (!nextMsg || x != count) return;
  x = count + 1;
  // Time has to run again before the routine starts, because its gap is counted in game time.
  sky::Time::SetTimeScale(1);
  if (MsgPanel) MsgPanel->SetActive(false);
  SetMessageActive(count - 1, false);
  nextMsg = false;
  StartRoutine(ShowNextMsg(count));
}

sky::Routine GameTutorial::ShowNextMsg(int dismissed) {
  co_await sky::Wait(kGap);
  // With 3 messages, dismissing 1 shows entry 1, which is message 2; dismissing 3 equals the size
  // and goes on to the level check.
  if (dismissed != static_cast<int>(Instruction.size())) {
    SetMessageActive(dismissed, true);
    sky::Time::SetTimeScale(0);
    nextMsg = true;
    co_return;
  }
  if (sky::SceneObject* controller = scene().FindWithTag(kControllerTag))
    if (auto* level = controller->GetComponent<LevelManager>()) level->OnLevelCheck();
}

void GameTutorial::Describe(sky::ComponentType<GameTutorial>& t) {
  t.Field("Instruction", &GameTutorial::Instruction).Field("MsgPanel", &GameTutorial::MsgPanel);
  t.Operation("ShowInstruction", [](GameTutorial& g, const sky::OperationArg& a) { g.ShowInstruction(a.intValue); });
}

}  // namespace skyswing
