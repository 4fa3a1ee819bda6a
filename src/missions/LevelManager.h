#pragma once
// Runs one level of a gameplay scene: takes the level number from GameManager, places
// the player, switches on the level's content and its first enemy point, shows the
// briefing (the game frozen until it is closed), runs the optional countdown, counts the
// open objectives, decides victory and defeat, shows the result panels, raises the
// reached level, reports the score and leaves the scene on the player's request.
// Every delay here runs on game time, so nothing advances while the game is frozen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneLoadOperation.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
class Slider;
class Text;
}  // namespace sky

namespace skyswing {

class EnemyPoint;
class Health;

// One level of the scene's list: entry n - 1 describes level n.
struct Level_Data {
  sky::Handle<sky::SceneObject> LevelObject;  // the level's own content, inactive until it starts
  sky::Handle<sky::SceneObject> SpawnPoint;
  int Objective = 0;
  bool isTimeBased = false;  // Level Time will not be considered if this field is unchecked.
  float LevelTime = 0;       // seconds, a whole number
  std::string Instruction;

  static void Describe(sky::Fields<Level_Data>& f);
};

// The panels and widgets of the level's interface.
struct Game_Dialogues {
  sky::Handle<sky::SceneObject> LevelComplete;
  sky::Handle<sky::SceneObject> FinalComplete;
  sky::Handle<sky::SceneObject> LevelFailed;
  sky::Handle<sky::SceneObject> GameExit;
  sky::Handle<sky::SceneObject> Instruction_Panel;
  sky::Handle<sky::SceneObject> ScoreUploadDilod;
  sky::Handle<sky::SceneObject> LoadingScreen;
  sky::Handle<sky::SceneObject> Timer;
  sky::Handle<sky::SceneObject> DialoguePanel;
  sky::Handle<sky::Text> Timer_txt;
  sky::Handle<sky::Text> InstructionText;
  sky::Handle<sky::Slider> playerHealthSlider;

  static void Describe(sky::Fields<Game_Dialogues>& f);
};

// The level's sounds.
struct SFX_Objects {
  sky::Handle<sky::SceneObject> Background_SFX;  // plays while its object is active
  sky::Handle<sky::AudioSource> FXAudioSource;   // plays the result jingle
  sky::AudioClip LevelCompleteSFX;
  sky::AudioClip LevelFailedSFX;
  sky::Handle<sky::SceneObject> CoundDownSFX;  // plays while its object is active

  static void Describe(sky::Fields<SFX_Objects>& f);
};

// A list of parameterless handlers with subscribe and unsubscribe.
using HideTheDialogue = std::function<void()>;
using HideDialogueEvent = sky::Event<>;

class LevelManager : public sky::Component {
 public:
  static constexpr int kMainMenuBuildIndex = 1;
  static constexpr int kNextLevelBuildIndex = 2;  // the vehicle selection comes before every next level
  static constexpr int kLastOutdoorLevel = 9;     // the level after it is played in "IndoorScene"
  static constexpr const char* kIndoorScene = "IndoorScene";
  static constexpr float kTimerPeriod = 1;     // seconds of game time between countdown ticks
  static constexpr int kWarningSeconds = 15;   // the countdown turns red from here
  static constexpr float kResultDelay = 2;     // seconds from the level's end to its result panel
  static constexpr float kAdWait = 5;          // seconds of the loading panel before the indoor scene loads

  bool usingBusSelection = false;
  sky::Handle<sky::SceneObject> PlayerMain;
  Game_Dialogues Game_Elements;
  SFX_Objects SFX_Elements;
  std::vector<Level_Data> Levels;
  std::vector<sky::Handle<EnemyPoint>> enemyPoints;
  int currentEnemyPoint = 0;
  bool swingZone = false;
  int Current = 0;
  bool isTimerEnabled = false;
  std::shared_ptr<sky::SceneLoadOperation> async;
  int StartLevel = 1;  // 1..10: the level played when the scene is started directly
  float LevelTime = 0;
  int Objectives = 0;
  sky::Handle<Health> enemyCommander;
  sky::Handle<sky::SceneObject> environmnt;
  std::vector<sky::Handle<sky::AudioSource>> allAudioSource;

  // The level manager of the loaded scene (set at its creation, replacing the previous
  // scene's); reads as none once it is gone.
  static inline sky::Handle<LevelManager> Instance;
  static inline HideDialogueEvent OnHideDialogue;

  // Called by other components.
  void ShowInGameInstruction(const std::string& message);
  void ShowDialogue(Health* comander);
  void OnLevelCheck();
  void UpdatePlayerHealth(int health);

  // Bound to the panels' buttons.
  void HideInstruction();
  void HideDialogue();
  void PauseGame();
  void ResumeGame();
  void RetryLevel();
  void NextLevel();
  void MainMenu();
  void OnShowLeaderBoard() {}

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(sky::ComponentType<LevelManager>& t);

 private:
  Level_Data* CurrentLevelData();
  void SpawnPlayer();
  void ActivateLevel();
  void ShowInstruction();
  void ShowInstructionText(const std::string& text);
  void GameTimer();
  void StopAllSounds();
  void UpdateLevel();
  void OnAddScoreToLeaderBorad();
  void NextLevelIndoor(int level);
  void AimPointerAt(EnemyPoint* point);
  sky::Routine OnLevelStatus();
  sky::Routine AdWait(std::string sceneName);
  sky::Routine LevelStart(std::string sceneName);
};

}  // namespace skyswing
