/*
 * Decides each frame whether the mouse is captured, from the wanted flag, the input mode, the time
 * scale and the player's last Escape or click.
 */
#include "platform/input/DesktopCursor.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace sky {
namespace {

bool g_wanted = false;

bool MouseClickedThisFrame() {
  for (const Touch& p : Input::pointers())
    if (p.fingerId == Input::kMouseFingerId && p.phase == TouchPhase::Began) return true;
  return false;
}

}  // namespace

void DesktopCursor::SetWanted(bool wanted) { g_wanted = wanted; }
bool DesktopCursor::wanted() { return g_wanted; }

DesktopCursor::~DesktopCursor() {
  if (Input::cursorLocked()) Input::SetCursorLocked(false);
}

void DesktopCursor::PollEvents() {
  if (!g_wanted || Input::phoneMode()) {
    // Forgotten here, so the next time capture is wanted it starts at once.
    released_ = false;
    if (Input::cursorLocked()) Input::SetCursorLocked(false);
    return;
  }
  // A frozen game shows a panel (briefing, dialogue, result) to be clicked, and its back key
  // belongs to that panel.
  if (Time::timeScale() == 0) {
    // released_ is kept, so unfreezing restores the state the player had chosen.
    if (Input::cursorLocked()) Input::SetCursorLocked(false);
    return;
  }
  if (Input::GetBackKeyDown()) {
    if (!released_) released_ = true;
    else if (Engine::HasCurrent()) Engine::Current().RequestQuit();
  } else if (released_ && MouseClickedThisFrame()) {
    released_ = false;
  }
  // Captured and released_ must be opposites; equal values mean they are out of step.
  if (Input::cursorLocked() == released_) Input::SetCursorLocked(!released_);
}

}  // namespace sky
