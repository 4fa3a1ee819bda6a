/*
 * Offers one operation, bound by name, that loads the main menu scene directly, without a wait.
 */
#include "frontend/TaptoPlayScript.h"

#include "platform/scene/SceneManager.h"

namespace skyswing {

void TaptoPlayScript::LoadMenuScene() { sky::SceneManager::LoadScene(kMenuSceneName); }

void TaptoPlayScript::Describe(sky::ComponentType<TaptoPlayScript>& t) {
  t.Operation("LoadMenuScene", &TaptoPlayScript::LoadMenuScene);
}

}  // namespace skyswing
