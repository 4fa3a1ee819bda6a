// The front end as the game plays it: the real start-up, scenes and bindings from
// content/, a window on the offscreen driver; controls are clicked by their scene paths.
#include <gtest/gtest.h>

#include "GameStartup.h"
#include "PlayedGame.h"
#include "TempDir.h"
#include "frontend/BusSelection.h"
#include "frontend/ConsentScript.h"
#include "missions/GameManager.h"
#include "persistence/Preferences.h"
#include "platform/app/Application.h"
#include "platform/app/PlayerSettings.h"
#include "platform/app/SettingsStore.h"
#include "platform/automation/RunnerOptions.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

// Also serves as the prefix of the answer buttons' paths, as in "Start Screen/Consent/Consent
// Dialog/Box/Yes".
constexpr const char* kConsentPanel = "Start Screen/Consent/Consent Dialog";

using Game = skyswing::test::PlayedGame;

// GoogleTest builds a new fixture for each test, so a test starts on an empty folder, while
// several runs inside one test share Data() and find what the earlier ones saved.
class FrontEndTest : public ::testing::Test {
 protected:
  std::string Data() const { return (tmp.path() / "data").string(); }
  sky::test::TempDir tmp;
};

// Each answer gets its own folder, so what "No" left behind can't decide the "Yes" round. The
// strings double as the names of the buttons to click.
TEST_F(FrontEndTest, BothAnswersStartTheInstructionsButOnlyYesSkipsThePanelNextTime) {
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    sky::test::TempDir folder;
    const std::string data = (folder.path() / "data").string();
    {
      // The inner block ends this run before the next one opens the same folder, as both use the
      // process-wide preferences and settings.
      Game game(data);
      game.RunFor(0.5f);
      ASSERT_TRUE(game.Object(kConsentPanel)->activeSelf());
      game.Click(std::string(kConsentPanel) + "/Box/" + answer);
      EXPECT_FALSE(game.Object(kConsentPanel)->activeSelf());
      game.RunFor(1.0f);
      EXPECT_NE(game.Object("Start Screen/Instruction")->GetComponent<sky::Text>()->text, "");
      // Click itself plays 0.1 s after the press, so the press is 0.1 + 1.0 + 9.9 = 11 s old here.
      game.RunFor(9.9f);  // four instructions: the menu at 11 s
      EXPECT_EQ(game.Scene(), "MainMenu");
    }
    Game next(data);
    next.RunFor(0.5f);
    EXPECT_EQ(next.Object(kConsentPanel)->activeSelf(), std::string(answer) == "No");
  }
}

// Walks the screens in the player's order on an empty folder: nothing is bought yet and level 2 is
// still locked.
TEST_F(FrontEndTest, FromTheMenuThroughASuitToTheFirstLevel) {
  Game game(Data());
  game.RunFor(0.2f);
  game.Click("Start Screen/Tap To Play");
  EXPECT_EQ(game.Scene(), "MainMenu");
  game.Click("Menu/Play");
  EXPECT_EQ(game.Scene(), "BusSelection");
  game.Click("Showroom UI/Right");
  game.Click("Showroom UI/Buy");
  // A new player's 5000 coins less this suit's price of 1500.
  EXPECT_EQ(game.Object("Showroom UI/Coins Box/Amount")->GetComponent<sky::Text>()->text, "3500");
  game.Click("Showroom UI/Select");
  EXPECT_EQ(game.Scene(), "LevelSelect");
  EXPECT_FALSE(game.Object("Levels UI/Level 2")->GetComponent<sky::Button>()->interactable);
  game.Click("Levels UI/Level 1");
  EXPECT_TRUE(game.Object("Levels UI/Load Screen")->activeSelf());
  // The load screen stays up for about 5 s before the level opens; a shorter run would still find
  // LevelSelect.
  game.RunFor(5.1f);
  EXPECT_EQ(game.Scene(), "MyGamePlay");
  EXPECT_EQ(skyswing::GameManager::Instance().CurrentLevel, 1);
  // One step right from the first suit gives number 2; the numbers count from 1.
  EXPECT_EQ(skyswing::BusSelection::vehcileNumber, 2);
}

TEST_F(FrontEndTest, EveryScreenLoadsCleanlyWithThumbSizedControls) {
  constexpr float kThumb = 120;  // reference units
  for (const char* scene : {"Tap_to_play", "MainMenu", "BusSelection", "LevelSelect"}) {
    SCOPED_TRACE(scene);
    // Declared before the game so that errors logged during start-up are caught as well as those
    // of the scene.
    sky::LogCapture log;
    Game game(Data());
    ASSERT_TRUE(game.engine.scenes().LoadNow(scene));
    game.RunFor(0.1f);
    for (const sky::LogLine& line : log.Lines()) EXPECT_NE(line.level, sky::LogLevel::Error) << line.text;
    // Every button, those of hidden panels too (the front end's buttons have fixed sizes).
    int buttons = 0;
    for (const auto& root : game.engine.scene().roots()) {
      for (sky::Button* button : root->GetComponentsInChildren<sky::Button>(true)) {
        ++buttons;
        auto* rect = button->GetComponent<sky::RectTransform>();
        ASSERT_NE(rect, nullptr) << button->gameObject().Path();
        // Only with both anchors at one point is sizeDelta the control's own size. On stretched
        // anchors it is a difference from the parent's size, and the two checks below would
        // measure nothing useful.
        EXPECT_EQ(rect->anchorMin, rect->anchorMax) << button->gameObject().Path();
        EXPECT_GE(rect->sizeDelta.x, kThumb) << button->gameObject().Path();
        EXPECT_GE(rect->sizeDelta.y, kThumb) << button->gameObject().Path();
      }
    }
    // Without this, a scene where no button was found would pass with nothing measured.
    EXPECT_GT(buttons, 0);
  }
}

TEST_F(FrontEndTest, TheMenusSettingsAreChangedClosedWithBackAndFoundAgainInTheNextRun) {
  {
    Game game(Data());
    ASSERT_TRUE(game.engine.scenes().LoadNow(1));
    game.RunFor(0.1f);
    game.Click("Menu/Settings");
    ASSERT_TRUE(game.Object("Menu/Settings Panel")->activeInHierarchy());
    // The slider counts in hundredths: 30 is stored as a volume of 0.3.
    game.Object("Menu/Settings Panel/Box/Music Slider")->GetComponent<sky::Slider>()->SetValue(30);
    game.Click("Menu/Settings Panel/Box/Frame Rate Switch");
    game.RunFor(0.1f);
    EXPECT_FLOAT_EQ(sky::PlayerSettings::Current().musicVolume, 0.3f);
    // The menu set its own 60 on its first frame; the player's 30 wins.
    EXPECT_EQ(sky::Application::TargetFrameRate(), 60);
    // The game's target and the player's limit are kept apart: the target still reads 60, and
    // FrameRateFor(60) gives the 30 to run at.
    EXPECT_EQ(sky::PlayerSettings::Current().FrameRateFor(sky::Application::TargetFrameRate()), 30);
    // The key is held for three frames and then let go, so the game sees a whole press and
    // release.
    sky::Input::Script().SetBackKey(true);
    game.RunFor(0.05f);
    sky::Input::Script().SetBackKey(false);
    game.RunFor(0.05f);
    EXPECT_FALSE(game.Object("Menu/Settings Panel")->activeInHierarchy()) << "back closes the top panel";
    EXPECT_FALSE(game.Object("Menu/Exit Panel")->activeInHierarchy()) << "the desktop has no exit rule of its own";
  }
  Game next(Data());
  EXPECT_FLOAT_EQ(sky::PlayerSettings::Current().musicVolume, 0.3f);
  EXPECT_EQ(sky::PlayerSettings::Current().frameRate, 30);
  // The settings are shared by the whole process and PlayedGame's destructor doesn't reset them,
  // so the 0.3 and 30 would stay in memory for later tests.
  sky::PlayerSettings::Current() = sky::PlayerSettings();
}

TEST_F(FrontEndTest, BackOnTheLevelSelectFollowsItsOwnRuleOnAPhoneAndItsBackButtonElsewhere) {
  struct Case {
    sky::RuntimePlatform platform;
    const char* opens;
  };
  const Case cases[] = {
      {sky::RuntimePlatform::Android, "MainMenu"},      // the level select's own back-key rule
      {sky::RuntimePlatform::Editor, "BusSelection"},   // no rule on the desktop: its BACK button
  };
  for (const Case& c : cases) {
    Game game(Data());
    ASSERT_TRUE(game.engine.scenes().LoadNow(3));
    game.RunFor(0.1f);
    // Switched once the scene is up, so both cases start alike and differ only in how the back key
    // is answered.
    sky::Application::SetPlatform(c.platform);
    sky::Input::Script().SetBackKey(true);
    game.RunFor(0.05f);
    sky::Input::Script().SetBackKey(false);
    game.RunFor(0.1f);
    EXPECT_EQ(game.Scene(), c.opens);
    // The platform outlives the run; left on Android, it would change how later games take the
    // back key.
    sky::Application::SetPlatform(sky::RuntimePlatform::Editor);
  }
}

// The order of precedence, weakest first: the platform's default, the stored choice, the command
// line. In the last case a stored 0 alone would give Low, but "high" lifts it to High.
TEST_F(FrontEndTest, TheRenderersQualityStartsFromThePlayersChoiceAndTheCommandLineWinsForItsRun) {
  struct Case {
    int stored;              // settings.quality, -1 for none
    bool phone;
    const char* commandLine;  // --quality, "" for none
    sky::QualityLevel expected;
  };
  const Case cases[] = {
      {-1, false, "", sky::QualityLevel::High},  // the desktop's own
      {-1, true, "", sky::QualityLevel::Low},    // a phone's own
      {1, true, "", sky::QualityLevel::High},    // the player's choice
      {0, false, "", sky::QualityLevel::Low},
      {0, false, "high", sky::QualityLevel::High},
  };
  for (const Case& c : cases) {
    sky::test::TempDir folder;
    // With -1 nothing is written at all, because 0 is a real choice (Low) and not the same as
    // having none.
    if (c.stored >= 0) {
      sky::SettingsStore store(folder.path().string());
      store.SetInt(sky::PlayerSettings::kQualityKey, c.stored);
      ASSERT_TRUE(store.Flush());
    }
    // Drops the shared store, so the options below open one on this folder instead of keeping an
    // instance from earlier.
    sky::SettingsStore::CloseInstance();
    sky::RunnerOptions o;
    o.headless = true;
    o.dataDir = folder.path().string();
    o.phone = c.phone;
    o.quality = c.commandLine;
    skyswing::ApplyPlatformOptions(o);
    EXPECT_EQ(sky::RenderQuality::level(), c.expected) << c.stored << " " << c.phone << " " << c.commandLine;
    // Closed before the temporary folder goes at the end of the round.
    sky::SettingsStore::CloseInstance();
    sky::Application::SetPlatform(sky::RuntimePlatform::Editor);
  }
  // No PlayedGame is used here, so its destructor can't restore the data path; the path, settings
  // and quality are put back by hand.
  sky::Application::ResetPersistentDataPath();
  sky::PlayerSettings::Current() = sky::PlayerSettings();
  sky::RenderQuality::Set(sky::QualityLevel::High);
}

}  // namespace
