/*
 * Resets global state on the menu's first frame, then turns button presses and the back key into
 * scene loads, links and the exit panel. OnFrame handles the back key, while the button actions
 * are bound by name in Describe. Nothing is remembered here between frames: the exit panel's own
 * active state decides whether back opens or closes it.
 */
#include "frontend/MainMenu.h"

#include "frontend/ExitDialog.h"
#include "frontend/GameLinks.h"
#include "frontend/Scenes.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Advertising.h"

namespace skyswing {

void MainMenu::OnFirstFrame() {
  sky::Application::SetTargetFrameRate(kMenuFrameRate);
  // Time scale and audio pause are global, so a scene left while frozen or muted must not leave
  // the menu that way.
  sky::Time::SetTimeScale(1);
  sky::AudioListener::SetPause(false);
  sky::Advertising::Current().HideLargeBanner();
}

// Back opens the exit panel; back again, with the panel already up, closes it as its STAY
// button does, so back always takes away what lies on top.
void MainMenu::OnFrame() {
  if (sky::Application::Platform() != sky::RuntimePlatform::Android || !sky::Input::GetBackKeyDown()) return;
  if (!ExitDialog) return;
  // The type below is written with its namespace because the ExitDialog field hides the class of
  // the same name here.
  if (!ExitDialog->activeSelf()) {
    ExitDialog->SetActive(true);
  } else if (auto* panel = ExitDialog->GetComponent<skyswing::ExitDialog>()) {
    panel->Close();
  } else {
    // A panel without that component is simply hidden.
    ExitDialog->SetActive(false);
  }
}

void MainMenu::PlayBtn() { sky::SceneManager::LoadScene(static_cast<int>(Scenes::BusSelection)); }

void MainMenu::Exit() { sky::Application::Quit(); }

void MainMenu::MoreFunBtn() { sky::Application::OpenURL(GameLinks::Get().moreGames); }

void MainMenu::ShowPrivacyPolicy() { sky::Application::OpenURL(GameLinks::Get().privacyPolicy); }

void MainMenu::Describe(sky::ComponentType<MainMenu>& t) {
  t.Field("ExitDialog", &MainMenu::ExitDialog);
  t.Operation("PlayBtn", &MainMenu::PlayBtn)
      .Operation("Exit", &MainMenu::Exit)
      .Operation("MoreFunBtn", &MainMenu::MoreFunBtn)
      .Operation("ShowPrivacyPolicy", &MainMenu::ShowPrivacyPolicy)
      .Operation("OnShowLeaderBoard", &MainMenu::OnShowLeaderBoard);
}

}  // namespace skyswing
