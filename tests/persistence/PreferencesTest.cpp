/*
 * Checks that the five preference values load once into a shared instance, that setting one of
 * them saves the whole set, and that Reset() empties the store. What was saved is read back from
 * the folder through KeysOnDisk(), not from memory. Restart(), from the fixture, drops the
 * instance and closes the store, so references taken before it must not be used after it.
 */
#include "persistence/Preferences.h"

#include "DataFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace sky {
namespace {

// The five keys as they are on disk, read through a second store on the same folder.
std::map<std::string, int32_t> KeysOnDisk(const std::string& folder) {
  std::map<std::string, int32_t> keys;
  // Entries of another type are left out, so a key saved as text would count as missing.
  for (const auto& e : SettingsStore::ReadEntries(folder).entries)
    if (const auto* v = std::get_if<int32_t>(&e.value)) keys[e.key] = *v;
  return keys;
}

class PreferencesTest : public test::DataFolderTest {};

TEST_F(PreferencesTest, AFirstRunStartsFromTheDefaults) {
  Preferences& p = Preferences::Instance();
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.Coins(), 0);
  EXPECT_EQ(p.RateUs(), 1);
  EXPECT_EQ(p.isRate(), 0);
  EXPECT_EQ(p.Score(), 0);
  EXPECT_EQ(&p, &Preferences::Instance());
  EXPECT_TRUE(KeysOnDisk(Folder()).empty());  // reading writes nothing
}

TEST_F(PreferencesTest, EverySetterRewritesAllFiveKeysAndFlushes) {
  struct Case {
    const char* key;
    std::function<void(Preferences&, int32_t)> set;
  };
  const Case cases[] = {
      {"level", [](Preferences& p, int32_t v) { p.Level(v); }},
      {"coins", [](Preferences& p, int32_t v) { p.Coins(v); }},
      {"rateUs", [](Preferences& p, int32_t v) { p.RateUs(v); }},
      {"israte", [](Preferences& p, int32_t v) { p.isRate(v); }},
      {"score", [](Preferences& p, int32_t v) { p.Score(v); }},
  };
  for (const Case& c : cases) {
    test::TempDir folder;
    // Restart comes before the new path, so that Instance() below opens its store in this case's
    // own folder and starts from the defaults.
    Restart();
    Application::SetPersistentDataPath(folder.path().string());
    Preferences& p = Preferences::Instance();
    // Taken after the instance is loaded, so only the setter's flush can add to it.
    const int flushes = SettingsStore::Instance().FlushCount();
    c.set(p, 42);
    EXPECT_EQ(SettingsStore::Instance().FlushCount(), flushes + 1) << c.key;
    std::map<std::string, int32_t> expected = {{"israte", 0}, {"level", 1}, {"coins", 0}, {"rateUs", 1}, {"score", 0}};
    expected[c.key] = 42;
    EXPECT_EQ(KeysOnDisk(folder.path().string()), expected) << c.key;
  }
}

TEST_F(PreferencesTest, SettingTheSameValueStillSaves) {
  // 1 is the default already, yet the five keys get written.
  Preferences::Instance().Level(1);
  EXPECT_EQ(KeysOnDisk(Folder()).size(), 5u);
}

TEST_F(PreferencesTest, ARaisedLevelSurvivesARestart) {
  Preferences& p = Preferences::Instance();
  p.Level(p.Level() + 1);
  p.Coins(5000);
  Restart();
  EXPECT_EQ(Preferences::Instance().Level(), 2);
  EXPECT_EQ(Preferences::Instance().Coins(), 5000);
}

TEST_F(PreferencesTest, KeysAreComparedExactly) {
  SettingsStore& store = SettingsStore::Instance();
  // If case were ignored, one of these would load as 77; israte, spelled as the store expects it,
  // does load.
  for (const char* wrongCase : {"Level", "LEVEL", "Coins", "RateUs", "rateus", "isRate", "Score"}) store.SetInt(wrongCase, 77);
  store.SetInt("israte", 3);
  store.Flush();
  Restart();
  const Preferences& p = Preferences::Instance();
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.Coins(), 0);
  EXPECT_EQ(p.RateUs(), 1);
  EXPECT_EQ(p.Score(), 0);
  EXPECT_EQ(p.isRate(), 3);
}

TEST_F(PreferencesTest, TheStoreIsReadOnlyOnceAndOverwrittenByTheNextSave) {
  Preferences& p = Preferences::Instance();
  // The instance already holds its coins, so 900 in the store goes unseen, and saving the score
  // writes 0 over it.
  SettingsStore::Instance().SetInt("coins", 900);
  SettingsStore::Instance().Flush();
  EXPECT_EQ(p.Coins(), 0);
  p.Score(10);
  EXPECT_EQ(KeysOnDisk(Folder())["coins"], 0);
}

TEST_F(PreferencesTest, ResetDeletesEveryKeyAndReturnsToTheDefaults) {
  SettingsStore& store = SettingsStore::Instance();
  // These keys are not among the five, and Reset() must remove them as well.
  store.SetInt("IsFirsttime", 1);
  store.SetInt("NO_OF_TIMES_PLAYED", 4);
  store.SetInt("Vehicle1", 1);
  store.Flush();
  Preferences& p = Preferences::Instance();
  p.Level(6);
  p.Coins(4000);

  p.Reset();
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.Coins(), 0);
  EXPECT_EQ(p.RateUs(), 1);
  EXPECT_TRUE(SettingsStore::ReadEntries(Folder()).entries.empty());
  Restart();
  EXPECT_FALSE(SettingsStore::Instance().HasKey("IsFirsttime"));
  EXPECT_EQ(Preferences::Instance().Level(), 1);
}

}  // namespace
}  // namespace sky
