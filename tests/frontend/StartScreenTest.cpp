// The start screen: the consent panel on a first run, the loading sequence and its
// timeline, and the tap control.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "FrontendWorld.h"
#include "frontend/AssetsLoadingScript.h"
#include "frontend/ConsentScript.h"
#include "frontend/GameLinks.h"
#include "frontend/TaptoPlayScript.h"
#include "platform/core/Log.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/Text.h"

namespace skyswing::test {
namespace {

using Kind = sky::AdRequest::Kind;

// The start scene as the game builds it: the consent script with its panel as first
// child, and the loading screen with its text and bar.
struct StartScreen : FrontendWorld {
  // Wires the scene without running a frame, so a test can still change links or texts before the
  // scripts start.
  explicit StartScreen(std::vector<std::string> instructions = {"one", "two", "three"}) {
    consentObject = Create("Consent");
    consent = consentObject->AddComponent<ConsentScript>();
    panel = Create("Panel", consentObject);
    // Hidden at first, so a visible panel later was opened by the consent script.
    panel->SetActive(false);
    text = Create("Instruction")->AddComponent<sky::Text>();
    bar = Create("Bar")->AddComponent<sky::ImageWidget>();
    loader = Create("Loader")->AddComponent<AssetsLoadingScript>();
    loader->Instructions = std::move(instructions);
    loader->ShowText = text;
    loader->FillBar = bar;
  }
  sky::SceneObject* consentObject;
  sky::SceneObject* panel;
  ConsentScript* consent;
  AssetsLoadingScript* loader;
  sky::Text* text;
  sky::ImageWidget* bar;
};

class StartScreenTest : public ::testing::Test {
 protected:
  // The data folder is a member and so exists before this body runs. Each test starts with no
  // stored consent unless it stores one itself.
  StartScreenTest() { sky::Content::SetRoot(SKY_TEST_CONTENT_DIR); }
  DataFolder data;
};

TEST_F(StartScreenTest, FirstRunShowsThePanelAndTheSequenceWaits) {
  StartScreen screen;
  // With three instructions the menu would open after 9 s. Still being on the start scene after 12
  // s, with no text and no advertising request, means that the sequence has not begun.
  screen.RunFor(12);
  EXPECT_TRUE(screen.panel->activeSelf());
  EXPECT_TRUE(screen.ads->requests().empty());
  EXPECT_EQ(screen.text->text, "");
  EXPECT_EQ(screen.sceneIndex(), 0);
}

TEST_F(StartScreenTest, OnlyAnAcceptanceIsRememberedForTheNextStart) {
  struct Case {
    const char* name;
    bool accept;
    std::vector<sky::AdRequest> requests;  // what the answer asks of the advertising service
    bool panelAtNextStart;
  };
  // Both answers reach the advertising service, as 1 or 0, and both close the panel. Only "yes"
  // leaves a key in the store, so a player who said no is asked again.
  const Case cases[] = {
      {"yes", true, {{Kind::Initialize, 1}, {Kind::LargeBannerConsent, 1}}, false},
      {"no", false, {{Kind::Initialize, 0}, {Kind::LargeBannerConsent, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One case's stored acceptance would suppress the panel in the next, so each gets its own
    // folder.
    DataFolder fresh;
    {
      StartScreen screen;
      screen.Frames(2);
      c.accept ? screen.consent->Yes() : screen.consent->No();
      EXPECT_FALSE(screen.panel->activeSelf());
      EXPECT_EQ(screen.ads->requests(), c.requests);
      EXPECT_EQ(screen.store().HasKey(ConsentScript::kFirstTimeKey), c.accept);
    }
    // The first screen has gone with its block, so the next one can know the answer only from the
    // store.
    NewRun();
    StartScreen next;
    next.Frames(2);
    EXPECT_EQ(next.panel->activeSelf(), c.panelAtNextStart);
    // An accepted player's start passes the consent and runs the sequence by itself.
    const bool sequence = !c.panelAtNextStart;
    EXPECT_EQ(!next.ads->requests().empty(), sequence);
    if (sequence) {
      // The order is part of the check: the stored consent is passed on first, and only then does
      // the sequence ask for its two banners.
      const std::vector<sky::AdRequest> expected = {{Kind::Initialize, 1},
                                                    {Kind::LargeBannerConsent, 1},
                                                    {Kind::ShowLargeBanner, 0},
                                                    {Kind::ShowBanner, 0}};
      EXPECT_EQ(next.ads->requests(), expected);
    }
  }
}

TEST_F(StartScreenTest, TheMenuOpensThreePlusTwoSecondsPerInstructionAfterTheStart) {
  struct Case {
    int instructions;
    float menuAt;  // seconds after the sequence starts
  };
  // The menu opens 3 + 2n seconds after the start: 5 for one instruction, 9 for three, 11 for
  // four.
  for (const Case& c : {Case{1, 5}, Case{3, 9}, Case{4, 11}}) {
    SCOPED_TRACE(c.instructions);
    std::vector<std::string> texts;
    for (int n = 0; n < c.instructions; ++n) texts.push_back("tip " + std::to_string(n + 1));
    StartScreen screen(texts);
    screen.Frames(1);  // first frame: the panel opens on a first run
    // Started by hand without answering the panel, so that time zero of the timeline is known.
    screen.loader->StartDisclaimer();
    // 0.95 s and then 0.1 s more bracket the first text at 1 s. From here on the checks run 0.05 s
    // behind the timeline, which keeps them clear of the exact moments of change.
    screen.RunFor(0.95f);
    EXPECT_EQ(screen.text->text, "");
    screen.RunFor(0.1f);
    EXPECT_EQ(screen.text->text, "tip 1");
    // Each instruction takes 20 ticks of the bar, so three of them make 60 ticks of 1/60 each and
    // the bar fills once over the whole list.
    EXPECT_NEAR(screen.loader->incrementvalue, 1.0f / (20.0f * c.instructions), 1e-7f);
    for (int n = 1; n < c.instructions; ++n) {
      screen.RunFor(2);
      EXPECT_EQ(screen.text->text, "tip " + std::to_string(n + 1));
    }
    // The bar is full when the last instruction has shown for 2 s; the menu 2 s later.
    const float elapsed = 1.05f + 2.0f * static_cast<float>(c.instructions - 1);
    // For three instructions 5.05 s have passed and this runs 2 s more, to 7.05 s, just after the
    // bar fills at 7 s. The next 1.9 s end at 8.95 s, still before the menu, and the last 0.1 s at
    // 9.05 s, just after it.
    screen.RunFor(c.menuAt - 2 - elapsed + 0.05f);
    EXPECT_NEAR(screen.bar->fillAmount(), 1, 1e-4f);
    screen.RunFor(1.9f);
    EXPECT_EQ(screen.sceneIndex(), 0);
    screen.RunFor(0.1f);
    EXPECT_EQ(screen.sceneIndex(), 1);
    EXPECT_EQ(screen.sceneName(), "MainMenu");
  }
}

TEST_F(StartScreenTest, OneInstructionStaysFourSecondsUnderAFillingBar) {
  StartScreen screen({"only"});
  screen.Frames(1);
  screen.loader->StartDisclaimer();
  screen.RunFor(1.05f);
  EXPECT_EQ(screen.text->text, "only");
  EXPECT_FLOAT_EQ(screen.bar->fillAmount(), 0);
  screen.RunFor(1);  // half of the instruction's 2 s of ticks
  // One tick is 1/20 here, or 0.05, so a tolerance of 0.03 still catches a bar that is a single
  // tick off.
  EXPECT_NEAR(screen.bar->fillAmount(), 0.5f, 0.03f);
  // Brings the time to 4.85 s, shortly before the menu opens at 5 s. The text has then been up for
  // nearly four seconds: two while the bar fills and two with it full.
  screen.RunFor(2.8f);
  EXPECT_EQ(screen.text->text, "only");
  EXPECT_FLOAT_EQ(screen.bar->fillAmount(), 1);
  EXPECT_EQ(screen.sceneIndex(), 0);
}

TEST_F(StartScreenTest, ASecondStartDoesNotRunASecondSequence) {
  StartScreen screen({"a", "b"});
  screen.Frames(1);
  screen.loader->StartDisclaimer();
  screen.RunFor(0.5f);
  screen.loader->StartDisclaimer();
  // Brings the time to 3.1 s, just after "b" is due at 3 s. A sequence restarted at 0.5 s would
  // still show "a" until 3.5 s, and one running beside the first would double the two advertising
  // requests.
  screen.RunFor(2.6f);
  EXPECT_EQ(screen.text->text, "b");
  EXPECT_EQ(screen.ads->requests().size(), 2u);
}

TEST_F(StartScreenTest, WithoutInstructionsTheMenuStillOpens) {
  sky::LogCapture log;
  // The empty list is passed explicitly, because leaving the argument out would give the three
  // default instructions.
  StartScreen screen(std::vector<std::string>{});
  screen.Frames(1);
  screen.loader->StartDisclaimer();
  // Longer than the 5 s that a single instruction takes. The test asks only that the menu opens,
  // not exactly when.
  screen.RunFor(5.2f);
  EXPECT_EQ(screen.sceneIndex(), 1);
  EXPECT_TRUE(log.Contains("no instructions"));
}

TEST_F(StartScreenTest, AnEmptyPrivacyLinkTakesTheBuiltInOneWhenThePanelOpens) {
  struct Case {
    const char* editorLink;
    std::string opened;
  };
  const Case cases[] = {
      {"", GameLinks::Get().privacyPolicy},
      {"https://elsewhere.example.com/p", "https://elsewhere.example.com/p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editorLink);
    StartScreen screen;
    // Set before the first frame, since that is when the panel opens and the link is settled.
    screen.consent->PrivacyPolicyLink = c.editorLink;
    screen.Frames(1);
    EXPECT_EQ(screen.consent->PrivacyPolicyLink, c.opened);
    sky::LogCapture log;
    screen.consent->openPrivacyPolicy();
    screen.consent->openTermPolicy();
    EXPECT_TRUE(log.Contains("open link (headless, not started): " + c.opened));
    EXPECT_TRUE(log.Contains("open link (headless, not started): " + GameLinks::Get().terms));
  }
}

TEST_F(StartScreenTest, TapToPlayOpensTheMenuByNameWhateverTheSequenceIsDoing) {
  StartScreen screen;
  auto* tap = screen.Create("Tap")->AddComponent<TaptoPlayScript>();
  screen.Frames(1);
  screen.loader->StartDisclaimer();
  // Stops in the middle of the sequence, with the first instruction up since 1 s and the menu not
  // due until 9 s, so the menu seen below comes from the tap.
  screen.RunFor(1.5f);
  tap->LoadMenuScene();
  screen.Frames(1);
  EXPECT_EQ(screen.sceneName(), "MainMenu");
  EXPECT_EQ(screen.sceneIndex(), 1);
}

}  // namespace
}  // namespace skyswing::test

namespace skyswing::test {
namespace {

// Texts that leave by themselves must stay long enough to read: about three words a
// second, the pace subtitles are written for.
constexpr float kReadingWordsPerSecond = 3;

// Counts each step from a space or line break into a word, so repeated, leading and trailing
// spaces add nothing: " a  b" is 2. Only these two characters separate words, so "tap-to-play" is
// one.
int Words(const std::string& text) {
  int words = 0;
  bool inWord = false;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n';
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}

TEST(StartScreenContentTest, EveryInstructionCanBeReadInTheTimeItIsShown) {
  // Reads the scene the game ships with and not a made-up one, so a text that is too long fails
  // here when the content changes.
  std::ifstream file(std::string(SKY_TEST_CONTENT_DIR) + "/scenes/Tap_to_play.json");
  ASSERT_TRUE(file);
  std::vector<std::string> texts;
  // The loading script's list, wherever it sits in the scene.
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      // Takes the list as a whole, so if there were two such components the later one would count.
      // The component must have its Instructions field, because a missing key may not be indexed
      // in constant JSON.
      if (j.value("type", "") == "AssetsLoadingScript") texts = j["fields"]["Instructions"].get<std::vector<std::string>>();
      for (const auto& [key, value] : j.items()) find(value);
    } else if (j.is_array()) {
      for (const auto& value : j) find(value);
    }
  };
  find(nlohmann::json::parse(file));
  // With an empty list the loop below would check nothing and the test would pass.
  ASSERT_FALSE(texts.empty());
  for (size_t i = 0; i < texts.size(); ++i) {
    const bool last = i + 1 == texts.size();
    // The last text stays up while the screen waits to leave. With the 2 s for each that the
    // timeline tests measure, an ordinary instruction may have six words and the last one twelve.
    const float shown = AssetsLoadingScript::kInstructionSeconds + (last ? AssetsLoadingScript::kLeavingSeconds : 0);
    // The constant is a float, so the division keeps its fraction: seven words need 2.33 s and do
    // not fit into 2 s.
    EXPECT_LE(Words(texts[i]) / kReadingWordsPerSecond, shown) << texts[i];
  }
}

}  // namespace
}  // namespace skyswing::test
