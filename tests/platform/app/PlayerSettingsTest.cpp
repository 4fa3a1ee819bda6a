/*
 * Checks how PlayerSettings travels to and from a SettingsStore: choices are stored, flushed to a
 * temporary folder and read back through a second store, as the next run would do. It also covers
 * what holds when nothing was chosen, where the frame rate comes from the game and the quality
 * from the platform, and how values out of range are limited. The settings share the store with
 * the game's own keys, so their key names and the reset must leave those alone.
 */
#include "platform/app/PlayerSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"

namespace sky {
namespace {

class PlayerSettingsTest : public ::testing::Test {
 protected:
  // Some tests switch the platform, which is global and decides the default quality, so it is put
  // back after each one.
  ~PlayerSettingsTest() override { Application::SetPlatform(RuntimePlatform::Editor); }
  // What the next run reads back from the folder.
  PlayerSettings NextRun() {
    // A new store on the same folder sees only what is on disk, so a test must flush its own store
    // before calling NextRun.
    SettingsStore store(dir.path().string());
    PlayerSettings read;
    read.Load(store);
    return read;
  }
  test::TempDir dir;
};

TEST_F(PlayerSettingsTest, EveryChoiceComesBackInTheNextRun) {
  PlayerSettings chosen;
  chosen.touchLookSensitivity = 2.5f;
  chosen.mouseLookSensitivity = 0.5f;
  chosen.invertLook = true;
  chosen.musicVolume = 0.3f;
  // A volume of 0 is a real choice and must not be mistaken for an absent key, which would read
  // back as 1.
  chosen.effectsVolume = 0;
  chosen.vibrateOnHit = false;
  chosen.frameRate = 30;
  chosen.quality = static_cast<int>(GraphicsQuality::Low);
  chosen.controlSize = 1.4f;
  chosen.controlOpacity = 0.5f;
  chosen.textScale = 1.2f;
  {
    // The block closes this store before NextRun opens another on the same folder.
    SettingsStore store(dir.path().string());
    chosen.Store(store);
    ASSERT_TRUE(store.Flush());
  }
  const PlayerSettings read = NextRun();
  EXPECT_FLOAT_EQ(read.touchLookSensitivity, 2.5f);
  EXPECT_FLOAT_EQ(read.mouseLookSensitivity, 0.5f);
  EXPECT_TRUE(read.invertLook);
  EXPECT_FLOAT_EQ(read.musicVolume, 0.3f);
  EXPECT_FLOAT_EQ(read.effectsVolume, 0);
  EXPECT_FALSE(read.vibrateOnHit);
  EXPECT_EQ(read.frameRate, 30);
  // The platform is Editor here, where the default would be High, so Low can only come from the
  // stored choice.
  EXPECT_EQ(read.graphicsQuality(), GraphicsQuality::Low);
  EXPECT_FLOAT_EQ(read.controlSize, 1.4f);
  EXPECT_FLOAT_EQ(read.controlOpacity, 0.5f);
  EXPECT_FLOAT_EQ(read.textScale, 1.2f);
}

TEST_F(PlayerSettingsTest, KeysAreTheirOwnAndNeverTheGamesProgressKeys) {
  SettingsStore store(dir.path().string());
  PlayerSettings chosen;
  // A frame rate that was not chosen writes no key, so it is set here for the count below to reach
  // all 11 settings.
  chosen.frameRate = 60;
  chosen.quality = 1;
  chosen.Store(store);
  const std::string gameKeys[] = {"israte", "level", "coins", "rateUs", "score", "IsFirsttime",
                                  "NO_OF_TIMES_PLAYED", "RATING_RESPONSE", "Vehicle1"};
  ASSERT_EQ(store.Entries().size(), 11u);  // one key per setting
  for (const auto& e : store.Entries()) {
    EXPECT_TRUE(e.key.starts_with("settings.")) << e.key;
    for (const std::string& k : gameKeys) EXPECT_NE(e.key, k);
  }
}

TEST_F(PlayerSettingsTest, AbsentKeysGiveTheDefaultsAndOddValuesAreKeptInRange) {
  struct Case {
    const char* key;
    int stored;
    // A pointer to a member lets one table and one loop check different fields; read.*(c.member)
    // picks the field of each row.
    float PlayerSettings::*member;
    float expected;
  };
  // Each stored number lies outside its range and must come back as the nearer limit: 1000 gives
  // the highest look sensitivity, -5 the lowest, and a music volume of 250 gives 1.
  const Case cases[] = {
      {PlayerSettings::kLookTouchKey, 1000, &PlayerSettings::touchLookSensitivity, PlayerSettings::kMaxLookSensitivity},
      {PlayerSettings::kLookMouseKey, -5, &PlayerSettings::mouseLookSensitivity, PlayerSettings::kMinLookSensitivity},
      {PlayerSettings::kMusicVolumeKey, 250, &PlayerSettings::musicVolume, 1},
      {PlayerSettings::kControlSizeKey, 10, &PlayerSettings::controlSize, PlayerSettings::kMinControlSize},
      {PlayerSettings::kTextScaleKey, 400, &PlayerSettings::textScale, PlayerSettings::kMaxTextScale},
  };
  {
    SettingsStore store(dir.path().string());
    for (const Case& c : cases) store.SetInt(c.key, c.stored);
    store.SetInt(PlayerSettings::kFrameRateKey, 45);  // neither choice: the nearer lower one
    ASSERT_TRUE(store.Flush());
  }
  const PlayerSettings read = NextRun();
  for (const Case& c : cases) EXPECT_FLOAT_EQ(read.*(c.member), c.expected) << c.key;
  EXPECT_EQ(read.frameRate, 30);
  EXPECT_FLOAT_EQ(read.effectsVolume, 1);  // absent
  EXPECT_TRUE(read.vibrateOnHit);
  EXPECT_FALSE(read.invertLook);
}

TEST_F(PlayerSettingsTest, TheGamesFrameRateHoldsUntilThePlayerChoosesThenThePlayerWins) {
  PlayerSettings s;
  // A new object has frameRate 0, meaning not chosen, so the game's value passes through
  // unchanged, even -1. Once it is 30, the 60 asked for by the game no longer counts.
  EXPECT_EQ(s.FrameRateFor(60), 60);
  EXPECT_EQ(s.FrameRateFor(-1), -1);
  s.frameRate = 30;
  EXPECT_EQ(s.FrameRateFor(60), 30);
  SettingsStore store(dir.path().string());
  PlayerSettings().Store(store);  // not chosen: no key, so the game's own target goes on applying
  EXPECT_FALSE(store.HasKey(PlayerSettings::kFrameRateKey));
}

// The same object answers differently after the platform changes, so the default is worked out at
// each call and not fixed when the object is made. A stored choice ends that: Low holds even in
// the Editor.
TEST_F(PlayerSettingsTest, QualityIsLowOnPhonesAndHighOnTheDesktopUntilChosen) {
  PlayerSettings s;
  Application::SetPlatform(RuntimePlatform::Android);
  EXPECT_EQ(s.graphicsQuality(), GraphicsQuality::Low);
  Application::SetPlatform(RuntimePlatform::Editor);
  EXPECT_EQ(s.graphicsQuality(), GraphicsQuality::High);
  s.quality = static_cast<int>(GraphicsQuality::Low);
  EXPECT_EQ(s.graphicsQuality(), GraphicsQuality::Low);
}

TEST_F(PlayerSettingsTest, ResetGivesTheDefaultsAndForgetsTheStoredChoices) {
  SettingsStore store(dir.path().string());
  PlayerSettings s;
  s.musicVolume = 0.2f;
  s.frameRate = 30;
  s.Store(store);
  // This key stands for the game's progress in the same store. The reset must remove the settings
  // keys one by one or by prefix, since clearing the whole store would lose it.
  store.SetInt("level", 4);
  s.ResetToDefaults(store);
  ASSERT_TRUE(store.Flush());
  // The reset acts on both sides: the fields of the object return to their defaults, with a frame
  // rate of 0 for not chosen, and the stored keys disappear.
  EXPECT_FLOAT_EQ(s.musicVolume, 1);
  EXPECT_EQ(s.frameRate, 0);
  ASSERT_EQ(store.Entries().size(), 1u);
  EXPECT_EQ(store.Entries()[0].key, "level");  // the game's own keys stay
}

}  // namespace
}  // namespace sky
