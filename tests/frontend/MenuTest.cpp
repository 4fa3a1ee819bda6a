// The main menu, its exit panel and the rating prompt that it carries.
#include <gtest/gtest.h>

#include <set>

#include "FrontendWorld.h"
#include "frontend/ExitDialog.h"
#include "frontend/GameLinks.h"
#include "frontend/MainMenu.h"
#include "frontend/RatingDialog.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace skyswing::test {
namespace {

using Kind = sky::AdRequest::Kind;

// Gives each test its own data folder and the test content. The member is built before the
// constructor body runs, so the folder is in place when the content root is set, and both are
// ready before a test builds its world.
class MenuTest : public ::testing::Test {
 protected:
  MenuTest() { sky::Content::SetRoot(SKY_TEST_CONTENT_DIR); }
  DataFolder data;
};

struct Menu : FrontendWorld {
  Menu() : FrontendWorld(1) {
    menu = Create("Menu")->AddComponent<MainMenu>();
    exitPanel = Create("Exit Panel");
    // Hidden at the start, so a panel seen later was opened by the menu.
    exitPanel->SetActive(false);
    menu->ExitDialog = exitPanel;
  }
  MainMenu* menu;
  sky::SceneObject* exitPanel;
};

TEST_F(MenuTest, TheFirstFrameRestoresTheRunningGame) {
  // Leaves the engine as a paused game would, with time stopped and sound held, so the values read
  // after the frame must have been written by the menu.
  sky::Application::SetTargetFrameRate(sky::Application::kDefaultFrameRate);
  sky::Time::SetTimeScale(0);
  sky::AudioListener::SetPause(true);
  Menu world;
  world.Frames(1);
  EXPECT_EQ(sky::Application::TargetFrameRate(), 60);
  EXPECT_EQ(sky::Time::timeScale(), 1);
  EXPECT_FALSE(sky::AudioListener::pause());
  // Compares the whole list, so the first frame may ask for this one thing and nothing else.
  EXPECT_EQ(world.ads->requests(), (std::vector<sky::AdRequest>{{Kind::HideLargeBanner, 0}}));
  // The frame rate is process-wide and would otherwise stay at the menu's 60 for later tests.
  sky::Application::SetTargetFrameRate(sky::Application::kDefaultFrameRate);
}

TEST_F(MenuTest, TheBackKeyOnlyShowsTheExitPanelOnAndroid) {
  for (auto platform : {sky::RuntimePlatform::Android, sky::RuntimePlatform::Editor}) {
    Menu world;
    sky::Application::SetPlatform(platform);
    world.Frames(1);
    world.PressBack();
    EXPECT_EQ(world.exitPanel->activeSelf(), platform == sky::RuntimePlatform::Android);
    EXPECT_EQ(world.sceneIndex(), 1);
  }
}

TEST_F(MenuTest, OnAndroidBackAgainClosesTheExitPanelAndAThirdOpensItAgain) {
  Menu world;
  sky::Application::SetPlatform(sky::RuntimePlatform::Android);
  world.Frames(1);
  // The same key alternates: the panel's state before the press decides whether it opens or
  // closes.
  for (const bool shown : {true, false, true}) {
    world.PressBack();
    EXPECT_EQ(world.exitPanel->activeSelf(), shown);
  }
  EXPECT_EQ(world.sceneIndex(), 1);
  sky::Application::SetPlatform(sky::RuntimePlatform::Editor);
}

TEST_F(MenuTest, PlayOpensTheShowroomAndExitQuits) {
  Menu world;
  world.Frames(1);
  // Exit only leaves a request behind, so the world can keep running and Play can be tried after
  // the request is cleared.
  world.menu->Exit();
  EXPECT_TRUE(sky::Application::QuitRequested());
  sky::Application::ClearQuitRequest();
  world.menu->PlayBtn();
  world.Frames(1);
  EXPECT_EQ(world.sceneName(), "BusSelection");
}

TEST_F(MenuTest, TheMenuLinksOpenTheSettingsOfTheBuild) {
  Menu world;
  // A headless run writes links to the log and does not open them, so the capture has to be in
  // place before the buttons are called.
  sky::LogCapture log;
  world.menu->MoreFunBtn();
  world.menu->ShowPrivacyPolicy();
  EXPECT_TRUE(log.Contains("open link (headless, not started): " + GameLinks::Get().moreGames));
  EXPECT_TRUE(log.Contains("open link (headless, not started): " + GameLinks::Get().privacyPolicy));
}

// ---- exit panel -------------------------------------------------------------------

struct ExitPanel : FrontendWorld {
  ExitPanel() : FrontendWorld(1) {
    panel = Create("Exit Panel");
    panel->SetActive(false);
    image = Create("Picture", panel)->AddComponent<sky::ImageWidget>();
    // The dialog is added while the panel is inactive, which lets the picture and the entries be
    // filled in before the first opening draws one.
    dialog = panel->AddComponent<ExitDialog>();
    dialog->_adsImage = image;
    // The order matters: entry 0 is "a", 1 is "b" and 2 is "c", and the link check below works the
    // letter out from the index.
    for (const char* name : {"a", "b", "c"}) {
      Ads entry;
      entry._image = sky::Picture::LoadOrEmpty("ui/exit_" + std::string(name) + ".png");
      entry._url = "https://games.example.com/" + std::string(name);
      dialog->adsArray.push_back(entry);
    }
  }
  sky::SceneObject* panel;
  sky::ImageWidget* image;
  ExitDialog* dialog;
};

TEST_F(MenuTest, EachOpeningOfTheExitPanelDrawsAnEntryAndShowsIt) {
  // A fixed seed makes the draws repeatable. With an even draw among three entries, 40 openings
  // miss one of them with a chance of about 3 in ten million, so the final check for all three is
  // not a matter of luck.
  sky::Random::InitState(7);
  ExitPanel world;
  std::set<int> drawn;
  for (int opening = 0; opening < 40; ++opening) {
    world.panel->SetActive(true);
    const int shown = world.dialog->shownEntry();
    // These two stop the test on failure, because the number is used as an index below.
    ASSERT_GE(shown, 0);
    ASSERT_LT(shown, 3);
    drawn.insert(shown);
    EXPECT_EQ(world.image->picture.path(), world.dialog->adsArray[static_cast<size_t>(shown)]._image.path());
    // A new capture for each opening, so a link logged by an earlier one cannot satisfy the check.
    sky::LogCapture log;
    world.dialog->OnAdsButtonClick();
    EXPECT_TRUE(log.Contains("open link (headless, not started): https://games.example.com/" +
                             std::string(1, static_cast<char>('a' + shown))));
    // Hiding the panel is what makes the next SetActive(true) a new opening with a new draw.
    world.dialog->Close();
    EXPECT_FALSE(world.panel->activeSelf());
  }
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(MenuTest, AnExitPanelWithoutEntriesOpensWithALogLine) {
  ExitPanel world;
  world.dialog->adsArray.clear();
  sky::LogCapture log;
  world.panel->SetActive(true);
  // No entry has been drawn, so the click must do nothing instead of reaching into the empty list.
  world.dialog->OnAdsButtonClick();
  EXPECT_TRUE(log.Contains("no entries"));
  EXPECT_FALSE(log.Contains("open link"));
}

// ---- rating prompt ----------------------------------------------------------------

// Opens the screen that carries the prompt once: a new prompt, its first frame, and
// whether it showed. The screen is left at once.
struct RatingScreen : FrontendWorld {
  RatingScreen() : FrontendWorld(1) {}
  bool Open() {
    sky::SceneObject* holder = Create("Rating");
    sky::SceneObject* panel = Create("Rate Us", holder);
    prompt = holder->AddComponent<RatingDialog>();
    prompt->RateUsDilog = panel;
    Frames(1);
    // Read before the holder goes, since the panel is its child.
    const bool shown = panel->activeSelf();
    scene().Destroy(holder);
    return shown;
  }
  // The answer given on the prompt of the last opening.
  void Answer(const std::string& tag) { prompt->eventHandler(tag); }
  RatingDialog* prompt = nullptr;
};

// Openings at which the prompt shows, over `count` openings, answering `answer` at each showing.
std::vector<int> Showings(RatingScreen& screen, int count, const std::string& answer) {
  std::vector<int> at;
  for (int opening = 1; opening <= count; ++opening) {
    // Openings without the prompt still count towards the total but get no answer.
    if (!screen.Open()) continue;
    at.push_back(opening);
    if (!answer.empty()) screen.Answer(answer);
  }
  return at;
}

TEST_F(MenuTest, ThePromptComesBackAfterThreeSixOrTenOpeningsByTheLastAnswer) {
  struct Case {
    const char* answer;  // given at each showing; "" for none
    std::vector<int> showings;
  };
  // The first showing is always the third opening, as nothing has been answered yet. The gap after
  // it depends on the answer: 3 for none or "later", 6 for "no" (3 to 9) and 10 for "yes" (3 to
  // 13). Within 14 openings "no" has no third showing, which would be at 15.
  const Case cases[] = {
      {"", {3, 6, 9, 12}},
      {"later", {3, 6, 9, 12}},
      {"no", {3, 9}},
      {"yes", {3, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Both the count and the last answer are stored, so each case needs an empty store.
    DataFolder fresh;
    RatingScreen screen;
    EXPECT_EQ(Showings(screen, 14, c.answer), c.showings);
  }
}

TEST_F(MenuTest, ANewRunCountsFromOneWhateverWasStored) {
  {
    // Two openings leave a stored count of 2, one short of a showing.
    RatingScreen screen;
    EXPECT_FALSE(screen.Open());
    EXPECT_FALSE(screen.Open());
  }
  NewRun();
  RatingScreen screen;
  EXPECT_EQ(screen.store().GetInt(RatingDialog::PREF_NO_OF_TIMES_PLAYED), 2);
  // Carrying on from the stored 2 would reach 3 and show the prompt here. The count starts again
  // instead and stands at 1 after this opening, so the prompt waits for the third one of this run.
  EXPECT_FALSE(screen.Open());
  EXPECT_EQ(screen.store().GetInt(RatingDialog::PREF_NO_OF_TIMES_PLAYED), 1);
  EXPECT_TRUE(GameManager::Instance().IsGameStart);
  EXPECT_FALSE(screen.Open());
  EXPECT_TRUE(screen.Open());
  // A showing sets the count back to zero, which starts the next wait.
  EXPECT_EQ(screen.store().GetInt(RatingDialog::PREF_NO_OF_TIMES_PLAYED), 0);
}

TEST_F(MenuTest, EachAnswerStoresItselfHidesThePromptAndOpensItsLink) {
  struct Case {
    const char* tag;
    int stored;            // RATING_RESPONSE afterwards; 0 = absent
    std::string link;      // opened; "" = none
  };
  // Tags are matched exactly: "Yes" with a capital is as unknown as an empty tag. An unknown tag
  // stores nothing, opens no link and leaves the panel up.
  const Case cases[] = {
      {"yes", 1, GameLinks::Get().storeDetails + "com.skyswing.game"},
      {"later", 2, ""},
      {"no", 3, "mailto:" + GameLinks::Get().supportAddress + "?subject=&body="},
      {"Yes", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    DataFolder fresh;
    RatingScreen screen;
    // Uses up the two openings without a prompt, so the next one shows it.
    Showings(screen, 2, "");
    ASSERT_TRUE(screen.Open());
    sky::SceneObject* panel = screen.prompt->RateUsDilog.get();
    // Makes sure the panel is up before the answer, so its state afterwards is due to the answer
    // alone.
    panel->SetActive(true);
    sky::LogCapture log;
    screen.Answer(c.tag);
    // Checked apart from the value, because reading an absent key with a default of 0 looks the
    // same as a stored 0.
    EXPECT_EQ(screen.store().HasKey(RatingDialog::PREF_RATING_RESPONSE), c.stored != 0);
    EXPECT_EQ(screen.store().GetInt(RatingDialog::PREF_RATING_RESPONSE, 0), c.stored);
    EXPECT_EQ(panel->activeSelf(), c.stored == 0);
    EXPECT_EQ(log.Contains("open link"), !c.link.empty());
    if (!c.link.empty()) {
      EXPECT_TRUE(log.Contains("open link (headless, not started): " + c.link));
    }
  }
}

TEST_F(MenuTest, TextsForALinkAreFormEncodedWithSpacesAsPercentTwenty) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  // A literal plus becomes %2B, so it cannot be taken for a space. The marks in the last case are
  // those that form encoding leaves as they are.
  const Case cases[] = {
      {"", ""},
      {"Hello world", "Hello%20world"},
      {"a+b&c=d?", "a%2Bb%26c%3Dd%3F"},
      {"safe-_.*", "safe-_.*"},
  };
  for (const Case& c : cases) EXPECT_EQ(RatingDialog::MyEscapeURL(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace skyswing::test
