/*
 * Feeds made-up key and mouse events to an engine with the input and cursor modules and checks
 * when the mouse is locked and when Escape asks to quit. CursorWorld sets the wanted and phone
 * flags and runs a frame, and the tests then change one thing, run frames and read the lock. Those
 * flags are static and outlive the engine, so the destructor clears them. Tests that freeze the
 * time scale put it back to 1 themselves.
 */
#include "platform/input/DesktopCursor.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "InputEvents.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace sky {
namespace {

struct CursorWorld : test::EngineFixture {
  explicit CursorWorld(bool wanted, bool phone = false) {
    engine().AddModule(std::make_unique<Input>());
    engine().AddModule(std::make_unique<DesktopCursor>());
    Input::SetPhoneMode(phone);
    DesktopCursor::SetWanted(wanted);
    // The lock follows the flags when a frame runs, and tests read it right after construction.
    Frames(1);
  }
  ~CursorWorld() {
    DesktopCursor::SetWanted(false);
    Input::SetPhoneMode(false);
  }
  // Press and release get a frame each, so a second call is a new press and not a key still held.
  void Escape() {
    test::Key(SDL_SCANCODE_ESCAPE, true);
    Frames(1);
    test::Key(SDL_SCANCODE_ESCAPE, false);
    Frames(1);
  }
  void Click() {
    test::MouseButton(true, 100, 100);
    Frames(1);
    test::MouseButton(false, 100, 100);
    Frames(1);
  }
};

TEST(DesktopCursor, WhilePlayingEscapeFreesTheMouseAClickTakesItBackAndASecondEscapeQuits) {
  CursorWorld world(/*wanted=*/true);
  EXPECT_TRUE(Input::cursorLocked());
  world.Escape();
  EXPECT_FALSE(Input::cursorLocked());
  EXPECT_FALSE(world.engine().quitRequested());
  world.Click();
  EXPECT_TRUE(Input::cursorLocked());
  // The click started the count afresh: this is the second Escape of the test, yet it frees the
  // mouse and does not quit.
  world.Escape();
  EXPECT_FALSE(Input::cursorLocked());
  world.Frames(5);
  EXPECT_FALSE(world.engine().quitRequested());  // free, not quitting, until Escape again
  world.Escape();
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST(DesktopCursor, MenusPanelsAndPhoneModeLeaveTheMouseFreeAndEscapeToTheGame) {
  struct Case {
    const char* name;
    bool wanted, phone;
    float timeScale;
  };
  for (const Case& c : {Case{"a menu", false, false, 1}, Case{"phone mode", true, true, 1},
                        Case{"a panel over the frozen game", true, false, 0}}) {
    CursorWorld world(c.wanted, c.phone);
    Time::SetTimeScale(c.timeScale);
    world.Frames(1);
    EXPECT_FALSE(Input::cursorLocked()) << c.name;
    // Two presses, since during play it is the second one that quits.
    world.Escape();
    world.Escape();
    EXPECT_FALSE(world.engine().quitRequested()) << c.name;
    EXPECT_FALSE(Input::cursorLocked()) << c.name;
    Time::SetTimeScale(1);
  }
}

TEST(DesktopCursor, ThePanelOfAFrozenGameFreesTheMouseUntilPlayResumes) {
  CursorWorld world(/*wanted=*/true);
  ASSERT_TRUE(Input::cursorLocked());
  Time::SetTimeScale(0);
  world.Frames(1);
  EXPECT_FALSE(Input::cursorLocked());
  Time::SetTimeScale(1);
  // Unlike after Escape, no click is needed to lock the mouse again.
  world.Frames(1);
  EXPECT_TRUE(Input::cursorLocked());
}

TEST(DesktopCursor, LeavingPlayFreesTheMouse) {
  CursorWorld world(/*wanted=*/true);
  ASSERT_TRUE(Input::cursorLocked());
  DesktopCursor::SetWanted(false);
  world.Frames(1);
  EXPECT_FALSE(Input::cursorLocked());
}

}  // namespace
}  // namespace sky
