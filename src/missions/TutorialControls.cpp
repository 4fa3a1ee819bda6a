/*
 * Polls the input each frame while the tutorial waits for a dismissal, and matches it against the
 * step of the message that is due. GameTutorial keeps the progress; this component only reads it
 * and reports the finished message back.
 */
#include "missions/TutorialControls.h"

#include <cmath>

#include "missions/GameTutorial.h"
#include "missions/LevelManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {
namespace {

bool Done(const TutorialStep& step) {
  if (!step.button.empty() && sky::Input::GetButtonDown(step.button)) return true;
  // The absolute value lets a push either way count: -0.6 passes the 0.5 threshold, 0.4 does not.
  return !step.axis.empty() && std::fabs(sky::Input::GetAxisRaw(step.axis)) >= TutorialControls::kAxisThreshold;
}

}  // namespace

bool TutorialControls::Blocked() const {
  if (sky::AudioListener::pause()) return true;
  const LevelManager* level = LevelManager::Instance.get();
  if (level == nullptr) return false;
  const Game_Dialogues& panels = level->Game_Elements;
  // An unset panel handle counts as hidden.
  for (const auto* panel : {&panels.Instruction_Panel, &panels.DialoguePanel, &panels.GameExit, &panels.LevelComplete,
                            &panels.FinalComplete, &panels.LevelFailed})
    if (*panel && (*panel)->activeInHierarchy()) return true;
  return false;
}

void TutorialControls::OnFrame() {
  if (!tutorial || !tutorial->waitingForDismissal() || Blocked()) return;
  const int message = tutorial->nextDismissal();
  // Messages count from 1 and the list from 0: with three steps, message 3 reads steps[2], while 0
  // and 4 are ignored.
  if (message < 1 || message > static_cast<int>(steps.size())) return;
  if (Done(steps[static_cast<size_t>(message - 1)])) tutorial->ShowInstruction(message);
}

void TutorialStep::Describe(sky::Fields<TutorialStep>& f) {
  f.Field("button", &TutorialStep::button).Field("axis", &TutorialStep::axis);
}

void TutorialControls::Describe(sky::ComponentType<TutorialControls>& t) {
  t.Field("tutorial", &TutorialControls::tutorial)
      .Field("steps", &TutorialControls::steps);
}

}  // namespace skyswing
