/*
 * Drives a level from briefing to result around Objectives, LevelTime and the GameStatus kept in
 * GameManager. OnCreate settles Current before OnFirstFrame reads the matching entry of Levels,
 * places the player, activates the content and freezes time behind the briefing. Closing a
 * dialogue lowers Objectives and the timer lowers LevelTime; both paths lead to OnLevelCheck,
 * which plays the jingle and starts OnLevelStatus for the result panel. CurrentLevel and
 * SessionStatus live outside the scene, so a choice made in NextLevel is still there when the next
 * manager is created.
 */
#include "missions/LevelManager.h"

#include <fmt/format.h>

#include "camera/Pointer.h"
#include "combat/EffectsManager.h"
#include "combat/Health.h"
#include "frontend/BusSelection.h"
#include "missions/EnemyPoint.h"
#include "missions/GameManager.h"
#include "persistence/Preferences.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Advertising.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skyswing {
namespace {

constexpr sky::Color kWarningColor{1, 0, 0, 1};  // the countdown in its last seconds

void Freeze() { sky::Time::SetTimeScale(0); }
void Unfreeze() { sky::Time::SetTimeScale(1); }

// An unassigned or vanished object is skipped, so a scene may leave out panels it does not need.
void SetActive(const sky::Handle<sky::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

bool IsLost() { return GameManager::Instance().GameStatus == GameManager::kLoose; }

}  // namespace

// --- Creation and the level start ---

void LevelManager::OnCreate() {
  Instance = this;
  GameManager& game = GameManager::Instance();
  // Unless a level was launched through the menus, StartLevel replaces the stored number.
  // NextLevel sets SessionStatus to 1 for this reason: otherwise its raised CurrentLevel would be
  // overwritten here.
  if (game.SessionStatus != 1) game.CurrentLevel = StartLevel;
  Current = game.CurrentLevel;
}

Level_Data* LevelManager::CurrentLevelData() {
  // Level numbers start at 1: with 10 entries, 1 gives entry 0 and 10 gives entry 9, while 0 and
  // 11 give null. The pointer leads into Levels, so it must not be kept across a change of that
  // vector's size.
  if (Current < 1 || Current > static_cast<int>(Levels.size())) return nullptr;
  return &Levels[static_cast<size_t>(Current - 1)];
}

void LevelManager::OnFirstFrame() {
  sky::Advertising::Current().HideLargeBanner();
  GameManager& game = GameManager::Instance();
  if (game.CurrentLevel != 1) SetActive(environmnt, true);
  // The status outlives the scene, so a loss from the last attempt must be cleared here, or IsLost
  // would be true from the start of a retry.
  game.GameStatus.clear();
  Level_Data* level = CurrentLevelData();
  if (level == nullptr) {
    // A scene without levels (a test yard) only carries the swing-zone flag.
    if (!Levels.empty())
      sky::Log::Error("LevelManager: no entry in Levels for level {} ({} entries)", Current, Levels.size());
    return;
  }
  isTimerEnabled = level->isTimeBased;
  SetActive(Game_Elements.Timer, isTimerEnabled);
  SpawnPlayer();
  ActivateLevel();
  ShowInstruction();
  // ActivateLevel has filled LevelTime by now, so the ticks count down from this level's own
  // limit.
  if (isTimerEnabled) InvokeRepeating("GameTimer", 0, kTimerPeriod);
  sky::Log::Info("Level {}", Current);
}

void LevelManager::SpawnPlayer() {
  Level_Data* level = CurrentLevelData();
  if (!PlayerMain || level == nullptr) return;
  if (usingBusSelection) {
    // Suit numbers start at 1 and children at 0: number 3 switches on child 2, and number 0 gives
    // -1, which ends in the first warning.
    const int index = BusSelection::vehcileNumber - 1;
    sky::Transform& player = PlayerMain->transform();
    if (index >= 0 && index < player.childCount())
      player.GetChild(index)->gameObject().SetActive(true);
    else if (index < 0)
      sky::Log::Warning("LevelManager: no suit chosen in this run (vehicle number {}, the showroom was not opened); "
                        "no child of {} switched on, it keeps the look it was built with",
                        BusSelection::vehcileNumber, PlayerMain->name());
    else
      sky::Log::Warning("LevelManager: no suit {} under {} ({} children)", BusSelection::vehcileNumber,
                        PlayerMain->name(), player.childCount());
  }
  // Without a spawn point the player stays where the scene put it.
  if (!level->SpawnPoint) return;
  sky::Transform& spawn = level->SpawnPoint->transform();
  PlayerMain->transform().SetPosition(spawn.position());
  PlayerMain->transform().SetRotation(spawn.rotation());
}

void LevelManager::ActivateLevel() {
  Level_Data* level = CurrentLevelData();
  if (level == nullptr) return;
  SetActive(level->LevelObject, true);
  // These are working copies: play changes them, while the entry in Levels keeps its starting
  // values.
  Objectives = level->Objective;
  LevelTime = level->LevelTime;
  enemyPoints.clear();
  if (level->LevelObject)
    for (EnemyPoint* point : level->LevelObject->GetComponentsInChildren<EnemyPoint>()) enemyPoints.push_back(point);
  // Points are opened one at a time, so all go off before the first is switched on. Level 1
  // returns below with all of them still off.
  for (auto& point : enemyPoints) point->gameObject().SetActive(false);
  if (GameManager::Instance().CurrentLevel == 1 || enemyPoints.empty()) return;
  enemyPoints.front()->gameObject().SetActive(true);
  AimPointerAt(enemyPoints.front().get());
}

void LevelManager::AimPointerAt(EnemyPoint* point) {
  if (Pointer* pointer = Pointer::Instance(); pointer != nullptr && point != nullptr)
    pointer->target = &point->gameObject();
}

// --- Instructions and dialogues ---

void LevelManager::ShowInstructionText(const std::string& text) {
  // Panel, sound and time change together here, and HideInstruction reverses all three. The freeze
  // also holds the countdown, which runs on game time.
  sky::AudioListener::SetPause(true);
  if (Game_Elements.InstructionText) Game_Elements.InstructionText->text = text;
  SetActive(Game_Elements.Instruction_Panel, true);
  Freeze();
}

void LevelManager::ShowInstruction() {
  if (Level_Data* level = CurrentLevelData()) ShowInstructionText(level->Instruction);
}

void LevelManager::ShowInGameInstruction(const std::string& message) { ShowInstructionText(message); }

void LevelManager::HideInstruction() {
  sky::AudioListener::SetPause(false);
  Unfreeze();
  SetActive(Game_Elements.Instruction_Panel, false);
}

void LevelManager::ShowDialogue(Health* comander) {
  // A null leader keeps the one remembered from an earlier dialogue.
  if (comander != nullptr) enemyCommander = comander;
  SetActive(Game_Elements.DialoguePanel, true);
  // Without a panel there is no button to call HideDialogue, so the freeze below must not be
  // reached.
  if (comander == nullptr || !Game_Elements.DialoguePanel) return;
  if (auto* text = Game_Elements.DialoguePanel->GetComponentInChildren<sky::Text>(true))
    text->text = comander->commanderText;
  Freeze();
}

void LevelManager::HideDialogue() {
  sky::AudioListener::SetPause(false);
  // Time must run again before OnLevelCheck, because the result panel waits for game time to pass.
  Unfreeze();
  Objectives -= 1;
  const auto pointCount = static_cast<int>(enemyPoints.size());
  // The index is also an editor field, so it is checked at both ends before it is used.
  const bool pointInRange = currentEnemyPoint >= 0 && currentEnemyPoint < pointCount;
  if (GameManager::Instance().CurrentLevel != 1 && pointInRange && enemyPoints[size_t(currentEnemyPoint)])
    enemyPoints[size_t(currentEnemyPoint)]->gameObject().SetActive(false);
  SetActive(Game_Elements.DialoguePanel, false);
  // This only starts the ending and returns at once, so the lines below still run after the last
  // objective and can open another point.
  OnLevelCheck();
  if (EffectsManager* effects = EffectsManager::Instance()) effects->StopEffect(effects->interogationEffect);
  if (pointCount == 0) return;
  // One point: the index stays at 0, so the point just closed is switched on again.
  currentEnemyPoint += 1 % pointCount;
  if (currentEnemyPoint >= pointCount) return;
  EnemyPoint* next = enemyPoints[size_t(currentEnemyPoint)].get();
  if (next == nullptr) return;
  next->gameObject().SetActive(true);
  AimPointerAt(next);
}

void LevelManager::UpdatePlayerHealth(int health) {
  if (Game_Elements.playerHealthSlider) Game_Elements.playerHealthSlider->SetValue(static_cast<float>(health));
}

// --- Back key and countdown ---

void LevelManager::OnFrame() {
  if (sky::Application::Platform() == sky::RuntimePlatform::Android && sky::Input::GetBackKey())
    SetActive(Game_Elements.GameExit, true);
}

void LevelManager::GameTimer() {
  GameManager& game = GameManager::Instance();
  // The count stands still once the level is lost or no objective is open. The subtraction comes
  // before the display, so a limit of 75 shows 01:14 on the first tick.
  if (LevelTime >= 0 && !IsLost() && Objectives >= 1) LevelTime -= 1;
  const int seconds = static_cast<int>(LevelTime);
  if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->text = fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
  // Ticks at 15 down to 1 take this branch and 0 falls through to the loss. The exact comparison
  // with 0 relies on LevelTime being a whole number that drops by 1.
  if (LevelTime > 0 && LevelTime <= kWarningSeconds) {
    if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->color = kWarningColor;
    SetActive(SFX_Elements.CoundDownSFX, true);
  } else if (LevelTime == 0 && !IsLost() && Objectives >= 1) {
    // The status has to be set before OnLevelCheck, which finds out about the loss through IsLost.
    game.GameStatus = GameManager::kLoose;
    SetActive(SFX_Elements.CoundDownSFX, false);
    OnLevelCheck();
  }
}

// --- The end of a level ---

void LevelManager::OnLevelCheck() {
  // The choice of clip is also the decision whether the level is over: with objectives open and no
  // loss the method returns, so callers can ask after each change.
  const sky::AudioClip* clip = nullptr;
  if (Objectives <= 0)
    clip = &SFX_Elements.LevelCompleteSFX;
  else if (IsLost())
    clip = &SFX_Elements.LevelFailedSFX;
  else
    return;
  SetActive(SFX_Elements.Background_SFX, false);
  StopAllSounds();
  if (SFX_Elements.FXAudioSource) SFX_Elements.FXAudioSource->PlayOneShot(*clip);
  StartRoutine(OnLevelStatus());
}

void LevelManager::StopAllSounds() {
  allAudioSource.clear();
  for (sky::AudioSource* source : scene().FindComponents<sky::AudioSource>()) allAudioSource.push_back(source);
  for (auto& source : allAudioSource)
    if (source) source->SetEnabled(false);
  // The loop may have switched this source off with the others. It must be on again before
  // OnLevelCheck plays the jingle on it.
  if (SFX_Elements.FXAudioSource) SFX_Elements.FXAudioSource->SetEnabled(true);
}

sky::Routine LevelManager::OnLevelStatus() {
  co_await sky::Wait(kResultDelay);
  // Ends the repeating GameTimer, so no tick follows the result.
  CancelInvoke();
  SetActive(SFX_Elements.CoundDownSFX, false);
  if (IsLost()) {
    SetActive(Game_Elements.LevelFailed, true);
  } else {
    UpdateLevel();
    OnAddScoreToLeaderBorad();
    // With 10 entries, winning level 10 shows FinalComplete and winning level 4 shows
    // LevelComplete.
    const bool last = Current == static_cast<int>(Levels.size());
    SetActive(last ? Game_Elements.FinalComplete : Game_Elements.LevelComplete, true);
  }
  // The freeze comes last because the wait at the top of this routine needs running time.
  Freeze();
}

void LevelManager::UpdateLevel() {
  sky::Preferences& prefs = sky::Preferences::Instance();
  // Only winning the level that equals the stored one raises it: with 4 stored, winning 4 stores 5
  // and replaying 2 changes nothing. The bound keeps the stored number from passing the last
  // entry.
  if (Current == prefs.Level() && Current < static_cast<int>(Levels.size())) prefs.Level(prefs.Level() + 1);
}

void LevelManager::OnAddScoreToLeaderBorad() {
  sky::GameServices& services = sky::GameServices::Current();
  // Offline or signed out, the score is not reported and nothing is queued here for later.
  if (!sky::Application::NetworkReachable() || !services.IsSignedIn()) return;
  const auto score = static_cast<int64_t>(sky::Preferences::Instance().Score());
  // The reply may arrive after the scene has changed. The handle then reads as none and the panel
  // is skipped, where a captured raw pointer would dangle.
  sky::Handle<LevelManager> self = this;
  services.ReportScore(GameManager::Instance().leaderBoardID, score, [self](bool success) {
    if (!success) {
      sky::Log::Info("Update Score Fail");
      return;
    }
    if (self) SetActive(self->Game_Elements.ScoreUploadDilod, true);
  });
}

// --- Pause and leaving the scene ---

void LevelManager::PauseGame() {
  Freeze();
  sky::AudioListener::SetPause(true);
}

// Reverses PauseGame and also hides the large banner, as the level start does.
void LevelManager::ResumeGame() {
  Unfreeze();
  sky::Advertising::Current().HideLargeBanner();
  sky::AudioListener::SetPause(false);
}

// A scene outside the build list (a test scene opened by name or file) has no build index
// to reload by, so it is reloaded from its file.
void LevelManager::RetryLevel() {
  // CurrentLevel and SessionStatus stay as they are, so a level launched from the menus comes up
  // again under the same number.
  SetActive(Game_Elements.LoadingScreen, true);
  if (scene().buildIndex() >= 0)
    sky::SceneManager::LoadScene(scene().buildIndex());
  else
    sky::SceneManager::LoadScene(scene().file());
}

void LevelManager::MainMenu() {
  SetActive(Game_Elements.LoadingScreen, true);
  sky::SceneManager::LoadScene(kMainMenuBuildIndex);
}

void LevelManager::NextLevel() {
  // This test comes before the one for the end of the list, so level 9 leads indoors even if
  // Levels has just 9 entries.
  if (Current == kLastOutdoorLevel) {
    NextLevelIndoor(kLastOutdoorLevel);
    return;
  }
  // After the last entry there is no next level, and the call changes nothing.
  if (Current == static_cast<int>(Levels.size())) return;
  GameManager& game = GameManager::Instance();
  game.CurrentLevel += 1;
  game.SessionStatus = 1;
  SetActive(Game_Elements.LoadingScreen, true);
  sky::SceneManager::LoadScene(kNextLevelBuildIndex);
}

void LevelManager::NextLevelIndoor(int level) {
  GameManager& game = GameManager::Instance();
  game.CurrentLevel = level + 1;
  game.SessionStatus = 1;
  SetActive(Game_Elements.LoadingScreen, true);
  // The result panel left the time scale at 0. AdWait counts game time and would never finish
  // without this.
  Unfreeze();
  StartRoutine(AdWait(kIndoorScene));
}

// The name is taken by value so that the routine's own frame holds it across the wait; a reference
// could outlive the caller's string.
sky::Routine LevelManager::AdWait(std::string sceneName) {
  co_await sky::Wait(kAdWait);
  StartRoutine(LevelStart(std::move(sceneName)));
}

sky::Routine LevelManager::LevelStart(std::string sceneName) {
  async = sky::SceneManager::LoadSceneAsync(sceneName);
  co_await sky::WaitForLoad(async);
}

// --- Editor fields ---

void Level_Data::Describe(sky::Fields<Level_Data>& f) {
  f.Field("LevelObject", &Level_Data::LevelObject)
      .Field("SpawnPoint", &Level_Data::SpawnPoint)
      .Field("Objective", &Level_Data::Objective)
      .Field("isTimeBased", &Level_Data::isTimeBased)
      .Field("LevelTime", &Level_Data::LevelTime)
      .Field("Instruction", &Level_Data::Instruction);
}

void Game_Dialogues::Describe(sky::Fields<Game_Dialogues>& f) {
  f.Field("LevelComplete", &Game_Dialogues::LevelComplete)
      .Field("FinalComplete", &Game_Dialogues::FinalComplete)
      .Field("LevelFailed", &Game_Dialogues::LevelFailed)
      .Field("GameExit", &Game_Dialogues::GameExit)
      .Field("Instruction_Panel", &Game_Dialogues::Instruction_Panel)
      .Field("ScoreUploadDilod", &Game_Dialogues::ScoreUploadDilod)
      .Field("LoadingScreen", &Game_Dialogues::LoadingScreen)
      .Field("Timer", &Game_Dialogues::Timer)
      .Field("DialoguePanel", &Game_Dialogues::DialoguePanel)
      .Field("Timer_txt", &Game_Dialogues::Timer_txt)
      .Field("InstructionText", &Game_Dialogues::InstructionText)
      .Field("playerHealthSlider", &Game_Dialogues::playerHealthSlider);
}

void SFX_Objects::Describe(sky::Fields<SFX_Objects>& f) {
  f.Field("Background_SFX", &SFX_Objects::Background_SFX)
      .Field("FXAudioSource", &SFX_Objects::FXAudioSource)
      .Field("LevelCompleteSFX", &SFX_Objects::LevelCompleteSFX)
      .Field("LevelFailedSFX", &SFX_Objects::LevelFailedSFX)
      .Field("CoundDownSFX", &SFX_Objects::CoundDownSFX);
}

// OnCreate overwrites Current, and the level start overwrites isTimerEnabled, LevelTime and
// Objectives from the entry in Levels, so values entered for these four do not decide how a listed
// level runs.
void LevelManager::Describe(sky::ComponentType<LevelManager>& t) {
  t.Field("usingBusSelection", &LevelManager::usingBusSelection)
      .Field("PlayerMain", &LevelManager::PlayerMain)
      .Field("Game_Elements", &LevelManager::Game_Elements)
      .Field("SFX_Elements", &LevelManager::SFX_Elements)
      .Field("Levels", &LevelManager::Levels)
      .Field("currentEnemyPoint", &LevelManager::currentEnemyPoint)
      .Field("swingZone", &LevelManager::swingZone)
      .Field("Current", &LevelManager::Current)
      .Field("isTimerEnabled", &LevelManager::isTimerEnabled)
      .Field("StartLevel", &LevelManager::StartLevel)
      .Field("LevelTime", &LevelManager::LevelTime)
      .Field("Objectives", &LevelManager::Objectives)
      .Field("environmnt", &LevelManager::environmnt);
  // InvokeRepeating starts the countdown by this name, so both spellings have to change together.
  t.Operation("GameTimer", &LevelManager::GameTimer);
  t.Operation("HideInstruction", &LevelManager::HideInstruction);
  t.Operation("HideDialogue", &LevelManager::HideDialogue);
  t.Operation("PauseGame", &LevelManager::PauseGame);
  t.Operation("ResumeGame", &LevelManager::ResumeGame);
  t.Operation("RetryLevel", &LevelManager::RetryLevel);
  t.Operation("NextLevel", &LevelManager::NextLevel);
  t.Operation("MainMenu", &LevelManager::MainMenu);
  t.Operation("OnShowLeaderBoard", &LevelManager::OnShowLeaderBoard);
  t.Operation("OnLevelCheck", &LevelManager::OnLevelCheck);
}

}  // namespace skyswing
