// The level in play when the game loses the focus or goes to the background, and the back
// key on the level's panels, through the real GameController template.
#include <SDL.h>
#include <gtest/gtest.h>

#include "LevelFlowWorld.h"
#include "platform/app/AppLifecycle.h"
#include "platform/core/PlatformEvents.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace skyswing::test {
namespace {

// Entries without enclosing brackets, unlike kLevels, which is a whole array. The level entry
// refers to these objects by name, so "Level 1" and "Spawn" must be spelled the same in both
// texts.
constexpr const char* kObjects = R"(
  {"name": "Spawn", "position": [3, 0, 4]},
  {"name": "Level 1", "active": false})";
constexpr const char* kLevels = R"([
  {"LevelObject": {"object": "Level 1"}, "SpawnPoint": {"object": "Spawn"}, "Objective": 1,
   "Instruction": "Learn the moves"}])";

// Hands the event straight to the dispatcher instead of SDL's queue, so a test can check the
// handlers' effects without running a frame. The window field matters only for SDL_WINDOWEVENT;
// for the application events it stays 0.
void Send(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  e.window.event = windowEvent;
  sky::PlatformEvents::Dispatch(e);
}
void LoseFocus() { Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST); }
void GainFocus() { Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED); }

class PauseOnFocusLossTest : public LevelFlowTest {
 protected:
  // Input and the lifecycle object are in place before the level is built and its first frame
  // runs. After that frame the briefing is up and the game is frozen, which is where each test
  // starts.
  PauseOnFocusLossTest() {
    world.engine().AddModule(std::make_unique<sky::Input>());
    lifecycle = std::make_unique<sky::AppLifecycle>();
    Build(kObjects, kLevels);
    world.Frames(1);
  }
  // The key script is reached through a static call, so a key still held at the end of a test
  // could carry over into the next one. The frame can still run here because the lifecycle member
  // and the base's world are destroyed only after this body.
  ~PauseOnFocusLossTest() override {
    sky::Input::Script().SetBackKey(false);
    world.Frames(1);
  }
  // Leaves the briefing, which unfreezes the game: the time scale is 1 afterwards.
  void PlayOn() {
    manager->HideInstruction();
    world.Frames(1);
  }
  // One frame down and one frame up, so that two calls in a row count as two presses and not as
  // one long hold.
  void PressBack() {
    sky::Input::Script().SetBackKey(true);
    world.Frames(1);
    sky::Input::Script().SetBackKey(false);
    world.Frames(1);
  }
  std::unique_ptr<sky::AppLifecycle> lifecycle;
};

TEST_F(PauseOnFocusLossTest, LosingTheFocusInPlayPausesWithThePanelAndComingBackDoesNotResume) {
  PlayOn();
  ASSERT_EQ(sky::Time::timeScale(), 1);
  LoseFocus();
  world.Frames(1);
  EXPECT_TRUE(Shown("Pause Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 0);
  EXPECT_TRUE(sky::AudioListener::pause());
  GainFocus();
  // Many frames rather than one, so that a delayed resume would show up too.
  world.Frames(30);
  EXPECT_TRUE(Shown("Pause Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 0);
  EXPECT_TRUE(sky::AudioListener::silenced()) << "the pause keeps the sounds held after the focus is back";
  // Resuming takes the player's own click. Its effects are checked with no frame in between, so
  // the click must do all its work at once.
  Find("GameController/Level Interface/Pause Panel/Resume Button")->GetComponent<sky::Button>()->Click();
  EXPECT_EQ(sky::Time::timeScale(), 1);
  EXPECT_FALSE(Shown("Pause Panel"));
  EXPECT_FALSE(sky::AudioListener::silenced());
}

TEST_F(PauseOnFocusLossTest, GoingToTheBackgroundPausesAndFlushesTheStore) {
  PlayOn();
  sky::SettingsStore::Instance().SetInt("settings.textScale", 120);
  // Read after SetInt, so that the difference of one below comes from the background event alone.
  const int flushes = sky::SettingsStore::Instance().FlushCount();
  // No frame runs before the checks: the flush and the pause must be complete when the dispatch
  // returns, since a system may suspend an application once it is in the background.
  Send(SDL_APP_DIDENTERBACKGROUND);
  EXPECT_EQ(sky::SettingsStore::Instance().FlushCount(), flushes + 1);
  EXPECT_TRUE(Shown("Pause Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 0);
  Send(SDL_APP_DIDENTERFOREGROUND);
  world.Frames(10);
  EXPECT_TRUE(Shown("Pause Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 0);
}

TEST_F(PauseOnFocusLossTest, AGameAlreadyFrozenByAPanelIsLeftAsItIs) {
  // The briefing is up: frozen, no pause panel over it.
  LoseFocus();
  world.Frames(1);
  EXPECT_TRUE(Shown("Instruction Panel"));
  EXPECT_FALSE(Shown("Pause Panel"));
  GainFocus();
  manager->HideInstruction();
  // The focus loss must not have left a pause of its own behind, or closing the briefing would not
  // bring the time scale back to 1.
  EXPECT_EQ(sky::Time::timeScale(), 1);
}

TEST_F(PauseOnFocusLossTest, TheSoundsAreHeldWhileAwayAndComeBackInTheMenusOfALevel) {
  manager->HideInstruction();
  manager->Objectives = 0;  // a won level shows its result panel, frozen: no pause over it
  manager->OnLevelCheck();
  Run(2.1f);
  ASSERT_TRUE(Shown("Final Complete"));
  // The result panel does not hold the sounds through pause(), so the silence checked after the
  // focus loss can come only from being away.
  ASSERT_FALSE(sky::AudioListener::pause());
  LoseFocus();
  world.Frames(1);
  EXPECT_FALSE(Shown("Pause Panel"));
  EXPECT_TRUE(sky::AudioListener::silenced());
  GainFocus();
  world.Frames(1);
  EXPECT_FALSE(sky::AudioListener::silenced());
}

// Each press undoes one layer: settings over pause, then pause over play. The time scale stays 0
// until the last panel is gone.
TEST_F(PauseOnFocusLossTest, BackClosesTheTopPanelFirst) {
  PlayOn();
  Find("GameController/Level Interface/HUD/Pause Button")->GetComponent<sky::Button>()->Click();
  Find("GameController/Level Interface/Pause Panel/Settings Button")->GetComponent<sky::Button>()->Click();
  ASSERT_TRUE(Shown("Settings Panel"));
  PressBack();
  EXPECT_FALSE(Shown("Settings Panel"));
  EXPECT_TRUE(Shown("Pause Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 0);
  PressBack();
  EXPECT_FALSE(Shown("Pause Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 1) << "back on the pause panel resumes";
  PressBack();  // nothing shown: in play on the desktop, back is left to the game's own rules
  EXPECT_EQ(sky::Time::timeScale(), 1);
}

TEST_F(PauseOnFocusLossTest, OnAPhoneTheLevelsOwnBackRuleStillShowsTheExitQuestion) {
  sky::Application::SetPlatform(sky::RuntimePlatform::Android);
  PlayOn();
  sky::Input::Script().SetBackKey(true);
  // The key is held over several frames: the question must survive both the hold and the release,
  // not be closed again by the press that opened it.
  world.Frames(3);
  EXPECT_TRUE(Shown("Game Exit"));
  sky::Input::Script().SetBackKey(false);
  world.Frames(1);
  EXPECT_TRUE(Shown("Game Exit"));
}

}  // namespace
}  // namespace skyswing::test

namespace skyswing::test {
namespace {

TEST_F(PauseOnFocusLossTest, APadWorksThePanelsButLeavesThePlayToTheHero) {
  PlayOn();
  // The axis returns to 0 for a frame after each push, so that repeated pushes are separate moves
  // and not one held stick.
  auto push = [this](const char* axis, float value) {
    sky::Input::Script().SetAxis(axis, value);
    world.Frames(1);
    sky::Input::Script().SetAxis(axis, 0);
    world.Frames(1);
  };
  auto pressA = [this] {
    sky::Input::Script().SetButton("Jump", true);
    world.Frames(1);
    sky::Input::Script().SetButton("Jump", false);
    world.Frames(1);
  };
  push("Horizontal", 1);  // in play: the hero's stick and jump, no button is touched
  pressA();
  EXPECT_FALSE(Shown("Pause Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 1);
  // Both events arrive with no frame between them, and the pause must still be there afterwards.
  LoseFocus();
  GainFocus();
  world.Frames(1);
  ASSERT_TRUE(Shown("Pause Panel"));
  // Repeated pushes bring the selection to the edge, so the test need not know which button is
  // selected first.
  for (int i = 0; i < 6; ++i) push("Vertical", -1);  // down to the panel's row of buttons
  for (int i = 0; i < 6; ++i) push("Horizontal", -1);  // and along it to RESUME, the first
  pressA();
  EXPECT_FALSE(Shown("Pause Panel"));
  EXPECT_EQ(sky::Time::timeScale(), 1);
}

}  // namespace
}  // namespace skyswing::test
