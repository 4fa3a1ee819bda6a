// The level manager through the engine, with the real panels of the GameController
// template: level choice, the briefing, the countdown, the level check and the result
// screen, progress and the score report, dialogues and the ways out of a level.
#include "LevelFlowWorld.h"

#include "missions/EnemyPoint.h"
#include "persistence/Preferences.h"
#include "platform/app/SettingsStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/GameServicesModule.h"
#include "platform/services/LocalGameServices.h"
#include "platform/ui/Slider.h"

namespace skyswing::test {
namespace {

// Three levels: a gang level with two points, a 20 s timed level, a level with no objective.
constexpr const char* kObjects = R"(
  {"name": "Spawn 1", "position": [3, 0, 4], "rotation": [0, 90, 0]},
  {"name": "Spawn 2", "position": [-6, 1, 2], "rotation": [0, 180, 0]},
  {"name": "Level 1", "active": false},
  {"name": "Level 2", "active": false, "children": [
    {"name": "Point A", "components": [{"type": "EnemyPoint"}]},
    {"name": "Point B", "components": [{"type": "EnemyPoint"}]},
    {"name": "Point Off", "active": false, "components": [{"type": "EnemyPoint"}]}]},
  {"name": "Level 3", "active": false})";
// Levels are numbered from 1 in list order, so the second entry is level 2 and the third is the
// last. Objective is the count of open tasks the level starts with; the 0 of level 3 means that
// its first check already finds nothing left to do.
constexpr const char* kLevels = R"([
  {"LevelObject": {"object": "Level 1"}, "SpawnPoint": {"object": "Spawn 1"}, "Objective": 1,
   "Instruction": "Learn the moves"},
  {"LevelObject": {"object": "Level 2"}, "SpawnPoint": {"object": "Spawn 2"}, "Objective": 2,
   "isTimeBased": true, "LevelTime": 20, "Instruction": "Clear the two gangs"},
  {"LevelObject": {"object": "Level 3"}, "SpawnPoint": {"object": "Spawn 1"}, "Objective": 0,
   "Instruction": "Nothing to do"}])";

// Plays levels of the three-entry scene above. Tests drive the manager directly: they close the
// briefing, set Objectives by hand and call OnLevelCheck, then let real time run to see what
// follows.
class LevelManagerTest : public LevelFlowTest {
 protected:
  void Start(int level, bool throughMenus = true) {
    // SessionStatus 1 makes the manager take CurrentLevel, so StartLevel is passed as a plain 1
    // that must not matter. Without the menus the shared state is left alone and the level goes in
    // as StartLevel.
    if (throughMenus) {
      GameManager::Instance().CurrentLevel = level;
      GameManager::Instance().SessionStatus = 1;
    }
    Build(kObjects, kLevels, throughMenus ? 1 : level);
    // Build alone already settles which level is current. After this frame the level has started:
    // the player is placed, the briefing is up and a timed level has made its first tick.
    world.Frames(1);
  }
  void CloseBriefing() { manager->HideInstruction(); }
  std::string Clock() { return TextOf("HUD/Timer/Timer Text"); }
  // The lookups are dereferenced directly, so the template must hold this object with a Text on
  // it. Clock() gives "<no text>" in that case instead.
  sky::Color ClockColour() {
    return Find("GameController/Level Interface/HUD/Timer/Timer Text")->GetComponent<sky::Text>()->color;
  }
};

TEST_F(LevelManagerTest, ADirectStartPlaysTheScenesStartLevelAndAStartFromTheMenusPlaysTheChosenOne) {
  // A decoy: with SessionStatus still 0 the manager must take StartLevel 2 and write it back over
  // this 3.
  GameManager::Instance().CurrentLevel = 3;
  Build(kObjects, kLevels, /*startLevel*/ 2);
  EXPECT_EQ(manager->Current, 2) << "SessionStatus 0: the scene was started directly";
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
  EXPECT_EQ(LevelManager::Instance.get(), manager);

  // An empty scene takes the place of the first, so the second Build does not put another Hero and
  // GameController beside the old ones, where a lookup by name could return the wrong one.
  world.engine().SwapScene(std::make_unique<sky::Scene>());
  GameManager::Instance().CurrentLevel = 3;
  GameManager::Instance().SessionStatus = 1;
  Build(kObjects, kLevels, /*startLevel*/ 2);
  EXPECT_EQ(manager->Current, 3);
}

TEST_F(LevelManagerTest, TheLevelStartPlacesThePlayerShowsTheBriefingAndFreezesTheGame) {
  // A loss left from an earlier run, planted so that the clearing at level start can be seen.
  GameManager::Instance().GameStatus = GameManager::kLoose;
  Start(2);
  const sky::Transform& hero = Find("Hero")->transform();
  EXPECT_LT(sky::Vector3::Distance(hero.position(), {-6, 1, 2}), 1e-4f);
  EXPECT_NEAR(hero.eulerAngles().y, 180, 0.01f);
  EXPECT_TRUE(Active("City")) << "every level but the first shows the city";
  EXPECT_TRUE(Active("Level 2"));
  EXPECT_EQ(GameManager::Instance().GameStatus, "") << "cleared at every level start";
  EXPECT_TRUE(Shown("Instruction Panel"));
  EXPECT_EQ(TextOf("Instruction Panel/Instruction Text"), "Clear the two gangs");
  EXPECT_EQ(sky::Time::timeScale(), 0);
  EXPECT_TRUE(sky::AudioListener::pause());
  EXPECT_EQ(manager->Objectives, 2);
  // The active points in hierarchy order; only the first is switched on.
  ASSERT_EQ(manager->enemyPoints.size(), 2u);
  EXPECT_EQ(manager->enemyPoints[0]->gameObject().name(), "Point A");
  EXPECT_TRUE(Active("Level 2/Point A"));
  EXPECT_FALSE(Active("Level 2/Point B"));

  CloseBriefing();
  EXPECT_FALSE(Shown("Instruction Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 1);
  EXPECT_FALSE(sky::AudioListener::pause());
}

TEST_F(LevelManagerTest, LevelOneKeepsTheCityAsTheSceneHasItAndSwitchesOnNoPoint) {
  Start(1);
  // The scene is built with the city inactive, and level one must not switch it on the way level 2
  // does.
  EXPECT_FALSE(Active("City"));
  EXPECT_TRUE(Active("Level 1"));
  EXPECT_FALSE(Shown("HUD/Timer")) << "not a timed level";
}

TEST_F(LevelManagerTest, ATwentySecondLevelCountsDownTurnsRedAndIsLostAtZero) {
  Start(2);
  EXPECT_TRUE(Shown("HUD/Timer"));
  EXPECT_EQ(Clock(), "00:19") << "the first tick comes at once, under the briefing";
  Run(3);
  EXPECT_EQ(Clock(), "00:19") << "nothing advances while the briefing freezes the game";
  CloseBriefing();
  // The clock ticks once per second of play and spent its first tick on 00:19, so after n seconds
  // it reads 19 - n. The extra 0.01 s makes sure that the tick due on the whole second has
  // happened when the text is read.
  Run(1.01f);
  EXPECT_EQ(Clock(), "00:18");
  Run(2);
  EXPECT_EQ(Clock(), "00:16");
  EXPECT_FALSE(Active("GameController/Level Sounds/Countdown Warning"));
  EXPECT_NE(ClockColour(), sky::Color(1, 0, 0, 1));
  // Now 4.01 s of play have passed and 19 - 4 = 15. The red text and the warning sound begin here;
  // at 16, one tick earlier, both were still off.
  Run(1);
  EXPECT_EQ(Clock(), "00:15");
  EXPECT_EQ(ClockColour(), sky::Color(1, 0, 0, 1));
  EXPECT_TRUE(Active("GameController/Level Sounds/Countdown Warning"));
  // This brings play to 19.01 s, and 19 - 19 = 0. By then the loss is recorded and both the
  // warning and the background music are off, although no panel is up yet.
  Run(15);
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
  EXPECT_FALSE(Active("GameController/Level Sounds/Countdown Warning"));
  EXPECT_FALSE(Active("GameController/Level Sounds/Background"));
  // The failed panel comes two seconds after the loss; the checks at about 1.9 s and 2.1 s enclose
  // that moment.
  Run(1.9f);
  EXPECT_FALSE(Shown("Level Failed"));
  Run(0.2f);
  EXPECT_TRUE(Shown("Level Failed"));
  EXPECT_EQ(sky::Time::timeScale(), 0);
  EXPECT_FALSE(manager->IsInvoking("GameTimer")) << "the result screen ends the countdown";
}

TEST_F(LevelManagerTest, TheLastObjectiveStopsTheClockPlaysTheJingleAtOnceAndShowsThePanelTwoSecondsLater) {
  Start(2);
  CloseBriefing();
  // Three ticks after 00:19 the clock reads 00:16. The text is stored and not written out, since
  // the test only cares that it stays the same.
  Run(3.01f);
  const std::string shown = Clock();
  // Stands in for clearing both gangs. The count goes to zero before the check is called, because
  // the check judges the level by the count it finds.
  manager->Objectives = 0;
  manager->OnLevelCheck();
  EXPECT_TRUE(Find("GameController/Level Sounds/Jingle")->GetComponent<sky::AudioSource>()->isPlaying());
  EXPECT_FALSE(Active("GameController/Level Sounds/Background"));
  // Play goes from 3.01 s to 4.91 s, so a clock still running would tick at 4 s and change the
  // text.
  Run(1.9f);
  EXPECT_EQ(Clock(), shown) << "no open objective: the clock stops where it was";
  EXPECT_FALSE(Shown("Level Complete"));
  Run(0.2f);
  EXPECT_TRUE(Shown("Level Complete"));
  EXPECT_EQ(sky::Time::timeScale(), 0);
}

TEST_F(LevelManagerTest, APauseDuringTheTwoSecondsHoldsTheResultPanelBack) {
  Start(1);
  CloseBriefing();
  manager->Objectives = 0;
  manager->OnLevelCheck();
  // One of the two seconds passes before the pause, and the five paused seconds must not count. So
  // the panel is still missing after 1 + 0.9 s of play and is there after 1 + 1.1 s.
  Run(1);
  manager->PauseGame();
  EXPECT_TRUE(sky::AudioListener::pause());
  Run(5);
  EXPECT_FALSE(Shown("Level Complete"));
  manager->ResumeGame();
  EXPECT_FALSE(sky::AudioListener::pause());
  Run(0.9f);
  EXPECT_FALSE(Shown("Level Complete"));
  Run(0.2f);
  EXPECT_TRUE(Shown("Level Complete"));
}

TEST_F(LevelManagerTest, WinningRaisesTheReachedLevelOnlyFromTheHighestAndNeverFromTheLast) {
  struct Case {
    int level, reachedBefore, reachedAfter;
    // Winning the last entry of the list shows Final Complete in place of Level Complete, so the
    // expected panel belongs to the case.
    const char* panel;
  };
  const Case cases[] = {
      {1, 1, 2, "Level Complete"},  // the highest reached level: raised
      {1, 2, 2, "Level Complete"},  // won again: unchanged
      {3, 3, 3, "Final Complete"},  // the last of the list: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The stored level is set before the level starts, so each case begins from its own value and
    // not from what the case before it left.
    sky::Preferences::Instance().Level(c.reachedBefore);
    world.engine().SwapScene(std::make_unique<sky::Scene>());
    Start(c.level);
    CloseBriefing();
    manager->Objectives = 0;
    manager->OnLevelCheck();
    Run(2.1f);
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_EQ(sky::Preferences::Instance().Level(), c.reachedAfter);
    Restart();  // what was raised is on disk
    EXPECT_EQ(sky::Preferences::Instance().Level(), c.reachedAfter);
    // A result panel sets the time scale to 0. The scale is static and outlives the scene swap, so
    // it is put back before the next case.
    sky::Time::SetTimeScale(1);
  }
}

TEST_F(LevelManagerTest, ALevelWithoutObjectivesEndsAtItsFirstCheck) {
  Start(3);
  CloseBriefing();
  // Objective is 0 from the start, so nothing has to be counted down before this check wins the
  // level.
  manager->OnLevelCheck();
  Run(2.1f);
  EXPECT_TRUE(Shown("Final Complete"));
}

TEST_F(LevelManagerTest, ALostLevelShowsFailedEvenWithItsObjectivesDone) {
  Start(1);
  CloseBriefing();
  // Both outcomes are set up at once, and the loss must take precedence: the failed panel is shown
  // and the reached level is not raised to 2.
  GameManager::Instance().GameStatus = GameManager::kLoose;
  manager->Objectives = 0;
  manager->OnLevelCheck();
  Run(2.1f);
  EXPECT_TRUE(Shown("Level Failed"));
  EXPECT_FALSE(Shown("Level Complete"));
  EXPECT_EQ(sky::Preferences::Instance().Level(), 1);
}

TEST_F(LevelManagerTest, ALevelStillRunningIsNotEndedByACheck) {
  Start(1);
  CloseBriefing();
  // One objective is open and no loss is recorded, so the check must leave the level running. The
  // three seconds after it are longer than the two a result panel would need.
  manager->OnLevelCheck();
  Run(3);
  EXPECT_TRUE(Active("GameController/Level Sounds/Background"));
  EXPECT_FALSE(Shown("Level Complete"));
  EXPECT_FALSE(Shown("Level Failed"));
}

// Adds the game services module to the engine and wins level one, so the tests can look at the
// score report that goes with a win. Score, board, network and sign-in must be set up before
// WinLevelOne is called.
class ScoreReportTest : public LevelManagerTest {
 protected:
  void WinLevelOne() {
    world.engine().AddModule(std::make_unique<sky::GameServicesModule>());
    Start(1);
    CloseBriefing();
    manager->Objectives = 0;
    manager->OnLevelCheck();
    // Runs past the two-second delay, so the result panel is up when the caller looks.
    Run(2.2f);
  }
};

TEST_F(ScoreReportTest, AWinReportsTheStoredScoreAndConfirmsIt) {
  // The report draws on two places: the score comes from the stored preferences, the board from
  // the shared game state.
  sky::Preferences::Instance().Score(730);
  GameManager::Instance().leaderBoardID = "board.main";
  WinLevelOne();
  EXPECT_TRUE(Shown("Score Upload"));
  // The reports are read back from the test's own data folder, so this sees what the service
  // really wrote, and that it wrote it once.
  const auto listing = sky::LocalGameServices::ReadReports(Folder());
  ASSERT_EQ(listing.reports.size(), 1u);
  EXPECT_EQ(listing.reports[0].leaderboard, "board.main");
  EXPECT_EQ(listing.reports[0].score, 730);
}

TEST_F(ScoreReportTest, NoNetworkOrNoSignInSendsNothingAndShowsNoConfirmation) {
  struct Case {
    bool network, signedIn;
  };
  // One condition fails at a time, so each of them alone has to hold the report back.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.network);
    sky::Application::SetNetworkReachableOverride(c.network);
    sky::SettingsStore::Instance().SetInt(sky::LocalGameServices::kSignedInKey, c.signedIn ? 1 : 0);
    world.engine().SwapScene(std::make_unique<sky::Scene>());
    WinLevelOne();
    EXPECT_TRUE(Shown("Level Complete")) << "the result panel comes in any case";
    EXPECT_FALSE(Shown("Score Upload"));
    EXPECT_FALSE(sky::LocalGameServices::ReadReports(Folder()).found);
    sky::Time::SetTimeScale(1);
  }
}

TEST_F(ScoreReportTest, AFailedReportIsLoggedAndShowsNothing) {
  // With this key set the local service answers a report with a failure. The win itself must not
  // suffer: only the confirmation is left out.
  sky::SettingsStore::Instance().SetInt(sky::LocalGameServices::kFailReportsKey, 1);
  sky::LogCapture log;
  WinLevelOne();
  EXPECT_TRUE(log.Contains("Update Score Fail"));
  EXPECT_FALSE(Shown("Score Upload"));
  EXPECT_TRUE(Shown("Level Complete"));
}

TEST_F(LevelManagerTest, ClosingADialogueCountsAnObjectiveAndMovesToTheNextPoint) {
  Start(2);
  CloseBriefing();
  manager->ShowDialogue(nullptr);
  EXPECT_TRUE(Shown("Dialogue Panel"));
  EXPECT_EQ(TextOf("Dialogue Panel/Dialogue Text"), "...") << "no commander: the panel keeps its text";
  EXPECT_EQ(sky::Time::timeScale(), 1) << "no commander: the game is not frozen";
  // Closing the dialogue finishes the current point: Objectives goes from 2 to 1, Point A is
  // switched off and Point B, index 1, is switched on.
  manager->HideDialogue();
  EXPECT_FALSE(Shown("Dialogue Panel"));
  EXPECT_EQ(manager->Objectives, 1);
  EXPECT_FALSE(Active("Level 2/Point A"));
  EXPECT_TRUE(Active("Level 2/Point B"));
  EXPECT_EQ(manager->currentEnemyPoint, 1);
  // Past the last point nothing is switched on and the level is won.
  manager->HideDialogue();
  // The second close takes Objectives from 1 to 0 and the index to 2, one past the two points, so
  // the index may not be used on enemyPoints without a bounds check. No OnLevelCheck is called
  // here: HideDialogue leads to the win by itself.
  EXPECT_EQ(manager->currentEnemyPoint, 2);
  EXPECT_FALSE(Active("Level 2/Point A"));
  EXPECT_FALSE(Active("Level 2/Point B"));
  Run(2.1f);
  EXPECT_TRUE(Shown("Level Complete"));
}

TEST_F(LevelManagerTest, WithASinglePointClosingTheDialogueSwitchesTheSamePointOnAgain) {
  Start(2);
  // Start fills the list, so it can only be cut down after it. With one entry left the index stays
  // at 0 when the dialogue closes, where two entries would move it to 1.
  manager->enemyPoints.pop_back();  // Point A alone
  CloseBriefing();
  manager->HideDialogue();
  EXPECT_EQ(manager->currentEnemyPoint, 0);
  EXPECT_TRUE(Active("Level 2/Point A"));
}

TEST_F(LevelManagerTest, TheHealthBarShowsTheValueItIsTold) {
  Start(1);
  // First a value below the bar's range, which must end at 0, then 35, which lies inside it and
  // must arrive unchanged.
  manager->UpdatePlayerHealth(-10);
  auto* bar = Find("GameController/Level Interface/HUD/Health Bar")->GetComponent<sky::Slider>();
  EXPECT_EQ(bar->value(), 0) << "the bar keeps to its range";
  manager->UpdatePlayerHealth(35);
  EXPECT_EQ(bar->value(), 35);
}

TEST_F(LevelManagerTest, TheBackKeyOnAPhoneKeepsTheExitPanelShown) {
  // The platform decides whether the back key counts: the desktop test below presses the same key
  // on the fixture's Editor platform and gets no panel.
  sky::Application::SetPlatform(sky::RuntimePlatform::Android);
  Start(1);
  world.engine().AddModule(std::make_unique<sky::Input>());
  sky::Input::Script().SetBackKey(true);
  world.Frames(1);
  EXPECT_TRUE(Shown("Game Exit"));
  // The panel is hidden while the key is still held, so if it is active after the next frame, that
  // frame has shown it again.
  Find("GameController/Level Interface/Game Exit")->SetActive(false);
  world.Frames(1);
  EXPECT_TRUE(Shown("Game Exit")) << "shown again in every frame the key is down";
  // The key is let go before the panel is hidden; in the other order the panel could not be told
  // from one shown by the held key.
  sky::Input::Script().SetBackKey(false);
  Find("GameController/Level Interface/Game Exit")->SetActive(false);
  world.Frames(1);
  EXPECT_FALSE(Shown("Game Exit"));
}

TEST_F(LevelManagerTest, TheBackKeyOnTheDesktopShowsNoExitPanel) {
  Start(1);
  world.engine().AddModule(std::make_unique<sky::Input>());
  sky::Input::Script().SetBackKey(true);
  world.Frames(2);
  EXPECT_FALSE(Shown("Game Exit"));
  sky::Input::Script().SetBackKey(false);
}

class LeavingALevelTest : public LevelManagerTest {
 protected:
  // Leaving a level loads scenes by build index or by name, so the build list has to be in place
  // first. EXPECT is used because gtest's fatal assertions return from the function, which a
  // constructor does not allow.
  LeavingALevelTest() { EXPECT_TRUE(world.engine().scenes().LoadBuildList("scenes/build.json")); }
};

TEST_F(LeavingALevelTest, NextLevelLoadsTheSelectionScreenAtOnceWithTheNextLevelNumber) {
  Start(1);
  // The next number, 1 + 1 = 2, goes into the shared state together with SessionStatus 1. That is
  // the pair a later level manager reads to play the chosen level and not its scene's StartLevel.
  manager->NextLevel();
  EXPECT_TRUE(Shown("Loading Screen"));
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
  EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
  // The selection scene is in place after a single frame, unlike the step from level nine below,
  // which waits first.
  world.Frames(1);
  EXPECT_EQ(world.scene().buildIndex(), LevelManager::kNextLevelBuildIndex);
}

TEST_F(LeavingALevelTest, NextLevelFromTheLastEntryDoesNothing) {
  Start(3);
  // Level 3 is the last of the three entries, so there is no fourth to store and the shared state
  // must stay as it is.
  manager->NextLevel();
  EXPECT_FALSE(Shown("Loading Screen"));
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
}

TEST_F(LeavingALevelTest, NextLevelFromNineWaitsFiveSecondsThenLoadsTheIndoorSceneWithLevelTen) {
  Start(1);
  // Set by hand to reach the step to the indoor scene without building nine levels. It is taken
  // although this list has only three entries.
  manager->Current = LevelManager::kLastOutdoorLevel;
  sky::Time::SetTimeScale(0);  // a result panel froze the game
  manager->NextLevel();
  EXPECT_TRUE(Shown("Loading Screen"));
  EXPECT_EQ(sky::Time::timeScale(), 1);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 10);
  Run(4.9f);
  // async stays null until the wait is over and then holds the load, so it shows when loading
  // began: null after 4.9 s, set after 5.1 s.
  EXPECT_EQ(manager->async, nullptr);
  Run(0.2f);
  ASSERT_NE(manager->async, nullptr);
  EXPECT_EQ(manager->async->sceneName(), LevelManager::kIndoorScene);
}

TEST_F(LeavingALevelTest, RetryReloadsTheSameSceneAndMainMenuLoadsTheMenu) {
  // A retry goes back to the running scene's build index, so the test first loads a scene that has
  // one; Start then adds the level objects to it.
  ASSERT_TRUE(world.engine().scenes().LoadNow(4));
  Start(1);
  manager->RetryLevel();
  EXPECT_TRUE(Shown("Loading Screen"));
  world.Frames(1);
  EXPECT_EQ(world.scene().buildIndex(), 4);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 1) << "the same level starts again";
}

// Each scene's level manager registers when it is created, replacing the previous one; a
// destroyed one is no longer reachable.
TEST(LevelManagerInstance, IsTheLatestCreated) {
  sky::test::EngineFixture world;
  auto* first = world.Create("Level A")->AddComponent<LevelManager>();
  EXPECT_EQ(LevelManager::Instance.get(), first);
  EXPECT_FALSE(first->swingZone);
  sky::SceneObject* b = world.Create("Level B");
  auto* second = b->AddComponent<LevelManager>();
  EXPECT_EQ(LevelManager::Instance.get(), second);
  // The first manager still exists, but the registration does not fall back to it: once the latest
  // is gone, Instance is null. Code using Instance has to allow for that.
  world.scene().Destroy(b);
  world.Frames(1);
  EXPECT_EQ(LevelManager::Instance.get(), nullptr);
}

TEST(HideDialogueEventTest, HandlersSubscribeAndUnsubscribe) {
  HideDialogueEvent event;
  // Subscribe returns the number that Unsubscribe needs later. The second handler's number is
  // dropped, as that handler is meant to stay.
  const int a = event.Subscribe([] {});
  event.Subscribe([] {});
  EXPECT_EQ(event.size(), 2u);
  event.Unsubscribe(a);
  EXPECT_EQ(event.size(), 1u);
  // The number is already gone, so this must do nothing and above all must not remove the other
  // handler.
  event.Unsubscribe(a);
  EXPECT_EQ(event.size(), 1u);
}

}  // namespace
}  // namespace skyswing::test
