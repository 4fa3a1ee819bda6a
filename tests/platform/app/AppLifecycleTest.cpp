/*
 * Sends hand-made SDL events through PlatformEvents and checks how AppLifecycle reacts: its
 * suspended and background flags, the events its listeners hear, and the flush of the settings
 * store. The fixture records each event in a list, so both the order and the absence of repeats
 * can be compared. The store, the data path and the platform are reached through static calls, so
 * the fixture sets them up before each test and puts them back afterwards.
 */
#include "platform/app/AppLifecycle.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "TempDir.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/PlatformEvents.h"

namespace sky {
namespace {

// The event is zeroed first, so fields the test does not set, such as the window id, hold 0 and
// not stray memory.
void Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  PlatformEvents::Dispatch(e);
}

void App(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  PlatformEvents::Dispatch(e);
}

void KeyDown(SDL_Scancode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = key;
  PlatformEvents::Dispatch(e);
}

class AppLifecycleTest : public ::testing::Test {
 protected:
  AppLifecycleTest() {
    // An instance left open by an earlier test is closed before the path changes, so that the next
    // use of the store works in this test's folder.
    SettingsStore::CloseInstance();
    Application::SetPersistentDataPath(dir.path().string());
    id = AppLifecycle::AddListener([this](LifecycleEvent e) { heard.push_back(e); });
  }
  // The listener captures this and writes to the list, so it must be removed before the members
  // are destroyed. The store is closed here too, while the temporary folder still exists, because
  // members are destroyed only after this body has run.
  ~AppLifecycleTest() override {
    AppLifecycle::RemoveListener(id);
    SettingsStore::CloseInstance();
    Application::ResetPersistentDataPath();
    Application::SetPlatform(RuntimePlatform::Editor);
  }
  test::TempDir dir;
  // Members are built before the constructor body runs, so this object already exists when the
  // listener is added.
  AppLifecycle lifecycle;
  std::vector<LifecycleEvent> heard;
  int id = 0;
};

TEST_F(AppLifecycleTest, FocusLossSuspendsUntilTheFocusComesBackAndIsToldOnce) {
  EXPECT_FALSE(AppLifecycle::suspended());
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);  // a repeat changes nothing
  EXPECT_TRUE(AppLifecycle::suspended());
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(AppLifecycle::suspended());
  EXPECT_EQ(heard, (std::vector{LifecycleEvent::FocusLost, LifecycleEvent::FocusGained}));
}

TEST_F(AppLifecycleTest, TheStoreIsFlushedOnTheWayIntoTheBackground) {
  SettingsStore::Instance().SetInt("settings.musicVolume", 40);
  App(SDL_APP_WILLENTERBACKGROUND);
  App(SDL_APP_DIDENTERBACKGROUND);  // the same trip: told and flushed once
  EXPECT_TRUE(AppLifecycle::inBackground());
  EXPECT_EQ(SettingsStore::Instance().FlushCount(), 1);
  // What was written is on disk, as a process ended here would leave it.
  EXPECT_EQ(SettingsStore::ReadEntries(dir.path().string()).entries.size(), 1u);
  App(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_FALSE(AppLifecycle::suspended());
  EXPECT_EQ(heard, (std::vector{LifecycleEvent::EnteredBackground, LifecycleEvent::EnteredForeground}));
}

// The same key toggles: the first press enters the background and flushes, the second comes back.
// Under the Editor platform it does nothing, so the flush count of 1 belongs to the Android press
// alone.
TEST_F(AppLifecycleTest, InPhoneModeAKeySendsTheGameToTheBackgroundAndBack) {
  KeyDown(AppLifecycle::kSimulateBackgroundKey);
  EXPECT_FALSE(AppLifecycle::inBackground()) << "the desktop build has no home button";
  Application::SetPlatform(RuntimePlatform::Android);
  KeyDown(AppLifecycle::kSimulateBackgroundKey);
  EXPECT_TRUE(AppLifecycle::inBackground());
  EXPECT_EQ(SettingsStore::Instance().FlushCount(), 1);
  KeyDown(AppLifecycle::kSimulateBackgroundKey);
  EXPECT_FALSE(AppLifecycle::inBackground());
}

}  // namespace
}  // namespace sky
