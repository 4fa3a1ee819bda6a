/*
 * Listens to the app's lifecycle between activation and deactivation and passes two of its events
 * to PauseNow, which asks LevelInPlay before it touches the level.
 */
#include "missions/PauseOnFocusLoss.h"

#include "missions/LevelManager.h"
#include "platform/app/AppLifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {
namespace {

bool Shown(const sky::Handle<sky::SceneObject>& panel) { return panel && panel->activeInHierarchy(); }

}  // namespace

bool PauseOnFocusLoss::LevelInPlay() const {
  const LevelManager* level = LevelManager::Instance.get();
  if (!level || sky::Time::timeScale() == 0) return false;
  // Once the pause panel is showing, a second event, such as EnteredBackground after FocusLost,
  // stops here.
  return !Shown(level->Game_Elements.LoadingScreen) && !Shown(pausePanel);
}

void PauseOnFocusLoss::PauseNow() {
  if (!LevelInPlay()) return;
  LevelManager::Instance->PauseGame();
  if (pausePanel) pausePanel->SetActive(true);
  sky::Log::Info("Level paused: the game lost the focus");
}

void PauseOnFocusLoss::OnActivate() {
  // Zero means that no listener is held, so a repeated activation does not add a second one.
  if (listenerId_ != 0) return;
  listenerId_ = sky::AppLifecycle::AddListener([this](sky::LifecycleEvent e) {
    if (e == sky::LifecycleEvent::FocusLost || e == sky::LifecycleEvent::EnteredBackground) PauseNow();
  });
}

void PauseOnFocusLoss::OnDeactivate() {
  // The listener captures this, so it must not outlive the component. OnDestroyed also comes here,
  // and the zero id turns a second call into a no-op.
  if (listenerId_ == 0) return;
  sky::AppLifecycle::RemoveListener(listenerId_);
  listenerId_ = 0;
}

void PauseOnFocusLoss::Describe(sky::ComponentType<PauseOnFocusLoss>& t) {
  t.Field("pausePanel", &PauseOnFocusLoss::pausePanel);
}

}  // namespace skyswing
