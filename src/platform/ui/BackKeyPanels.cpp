/*
 * Sends a back press to one button at most: OnFrame checks the keys, and Back picks the button and
 * clicks it, so its bindings and listeners run as for a pointer click. The top panel is worked out
 * afresh on each call from list order and active state, so panels need not report opening or
 * closing.
 */
#include "platform/ui/BackKeyPanels.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace sky {

// The result points into panels and is stale once that vector changes.
const BackKeyPanel* BackKeyPanels::TopPanel() const {
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if (it->panel && it->panel->activeInHierarchy()) return &*it;
  return nullptr;
}

Button* BackKeyPanels::TopBackButton() const {
  const BackKeyPanel* top = TopPanel();
  return top ? top->backButton.get() : nullptr;
}

bool BackKeyPanels::Back() {
  Button* button = nullptr;
  if (const BackKeyPanel* top = TopPanel()) button = top->backButton.get();  // none: the panel holds back
  else if (screenBackOnPhone || Application::Platform() != RuntimePlatform::Android) button = screenBackButton.get();
  if (!button || !button->interactable || !button->gameObject().activeInHierarchy()) return false;
  button->Click();
  return true;
}

bool BackKeyPanels::BackPressed() const {
  if (Input::GetBackKeyDown()) return true;
  return std::any_of(alsoBack.begin(), alsoBack.end(), [](const std::string& b) { return Input::GetButtonDown(b); });
}

void BackKeyPanels::OnFrame() {
  if (BackPressed()) Back();
}

void BackKeyPanels::Describe(ComponentType<BackKeyPanels>& t) {
  t.Field("panels", &BackKeyPanels::panels)
      .Field("screenBackButton", &BackKeyPanels::screenBackButton)
      .Field("screenBackOnPhone", &BackKeyPanels::screenBackOnPhone)
      .Field("alsoBack", &BackKeyPanels::alsoBack);
}

}  // namespace sky
