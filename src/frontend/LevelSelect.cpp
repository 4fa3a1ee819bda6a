/*
 * Opens the level buttons that the stored progress allows and takes a chosen level through a timed
 * wait into a background scene load. A press passes through StartLevel, AdWait and LevelStart in
 * turn, the last two as routines that carry on after the press has returned. LevelStart keeps the
 * load operation in async, where OnFrame polls it to move the bar, so the bar stays where
 * OnFirstFrame put it until the wait is over.
 */
#include "frontend/LevelSelect.h"

#include "frontend/Scenes.h"
#include "missions/GameManager.h"
#include "persistence/Preferences.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Advertising.h"

namespace skyswing {

void LevelSelect::OnFirstFrame() {
  sky::Time::SetTimeScale(1);
  if (FillBar) FillBar->SetValue(0);
  LevelStatus();
  sky::Advertising::Current().HideLargeBanner();
}

void LevelSelect::OnFrame() {
  if (sky::Application::Platform() == sky::RuntimePlatform::Android && sky::Input::GetBackKeyDown())
    sky::SceneManager::LoadScene(static_cast<int>(Scenes::MainMenu));
  if (async) ShowLoadProgress(async->progress());
}

void LevelSelect::ShowLoadProgress(float progress) {
  if (!FillBar) return;
  FillBar->SetValue(progress);
  // The bar would otherwise stop short of its end: a progress of 0.45 shows as 0.45, but 0.9 shows
  // as 1.
  if (progress >= kFullBarProgress) FillBar->SetValue(1);
}

void LevelSelect::LevelStatus() {
  // Opens the buttons first, so that calling this again after progress has grown also lifts the
  // old locks.
  for (auto& button : LevelButtons)
    if (button) button->interactable = true;
  const int reached = sky::Preferences::Instance().Level();
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    // Indices start at 0: with reached at 3, buttons 0 to 2 stay open and button 3 onwards is
    // locked.
    if (static_cast<int>(i) >= reached && Locked && LevelButtons[i]) LevelButtons[i]->interactable = false;
  }
}

void LevelSelect::PlayLevel(int level) { StartLevel(level, kOutdoorScene); }

void LevelSelect::PlayLevelIndoor(int level) { StartLevel(level, kIndoorScene); }

void LevelSelect::StartLevel(int level, std::string sceneName) {
  GameManager& game = GameManager::Instance();
  game.CurrentLevel = level;
  game.SessionStatus = 1;
  if (Load_Screen) Load_Screen->SetActive(true);
  StartRoutine(AdWait(std::move(sceneName)));
}

// Takes the name by value because the routine outlives its caller; a reference could dangle across
// the wait.
sky::Routine LevelSelect::AdWait(std::string sceneName) {
  co_await sky::Wait(kAdWaitSeconds);
  StartRoutine(LevelStart(std::move(sceneName)));
}

sky::Routine LevelSelect::LevelStart(std::string sceneName) {
  async = sky::SceneManager::LoadSceneAsync(sceneName);
  if (!async) co_return;
  co_await sky::WaitForLoad(async);
}

// Relies on the build order: from index 3 this goes to 2, the bus selection.
void LevelSelect::BackBtn() { sky::SceneManager::LoadScene(scene().buildIndex() - 1); }

void LevelSelect::GameQuit() { sky::Application::Quit(); }

void LevelSelect::Describe(sky::ComponentType<LevelSelect>& t) {
  t.Field("Load_Screen", &LevelSelect::Load_Screen)
      .Field("Locked", &LevelSelect::Locked)
      .Field("LevelButtons", &LevelSelect::LevelButtons)
      .Field("FillBar", &LevelSelect::FillBar);
  t.Operation("PlayLevel", &LevelSelect::PlayLevel)
      .Operation("PlayLevelIndoor", &LevelSelect::PlayLevelIndoor)
      .Operation("BackBtn", &LevelSelect::BackBtn)
      .Operation("GameQuit", &LevelSelect::GameQuit);
}

}  // namespace skyswing
