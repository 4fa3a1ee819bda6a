/*
 * Keeps five integers in memory and copies them to and from the settings store. A setter changes
 * one field and then saves all five, so the getters and the values last handed to the store stay
 * in step. Load fills in a default for each key the store lacks.
 */
#include "persistence/Preferences.h"

#include "platform/app/SettingsStore.h"

namespace sky {
namespace {

// Defaults of the keys when the store has none.
constexpr int32_t kDefaultIsRate = 0;
constexpr int32_t kDefaultLevel = 1;
constexpr int32_t kDefaultCoins = 0;
constexpr int32_t kDefaultRateUs = 1;
constexpr int32_t kDefaultScore = 0;

}  // namespace

Preferences* Preferences::_instance = nullptr;

Preferences& Preferences::Instance() {
  if (!_instance) _instance = new Preferences();
  return *_instance;
}

// A reference obtained earlier from Instance() dangles after this call. With no instance yet,
// deleting null does nothing.
void Preferences::DiscardInstance() {
  delete _instance;
  _instance = nullptr;
}

Preferences::Preferences() { Load(); }

void Preferences::Load() {
  const SettingsStore& store = SettingsStore::Instance();
  _isRate = store.GetInt(kIsRateKey, kDefaultIsRate);
  _level = store.GetInt(kLevelKey, kDefaultLevel);
  _coins = store.GetInt(kCoinsKey, kDefaultCoins);
  _rateUs = store.GetInt(kRateUsKey, kDefaultRateUs);
  _score = store.GetInt(kScoreKey, kDefaultScore);
}

void Preferences::Save() {
  SettingsStore& store = SettingsStore::Instance();
  store.SetInt(kIsRateKey, _isRate);
  store.SetInt(kLevelKey, _level);
  store.SetInt(kCoinsKey, _coins);
  store.SetInt(kRateUsKey, _rateUs);
  store.SetInt(kScoreKey, _score);
  store.Flush();
}

void Preferences::Level(int32_t value) {
  _level = value;
  Save();
}

void Preferences::Coins(int32_t value) {
  _coins = value;
  Save();
}

void Preferences::RateUs(int32_t value) {
  _rateUs = value;
  Save();
}

void Preferences::isRate(int32_t value) {
  _isRate = value;
  Save();
}

void Preferences::Score(int32_t value) {
  _score = value;
  Save();
}

// DeleteAll comes before Load so that every lookup falls back to its default, giving for example
// level 1 and coins 0. Without the Load, the next setter would write the old fields back.
void Preferences::Reset() {
  SettingsStore& store = SettingsStore::Instance();
  store.DeleteAll();
  store.Flush();
  Load();
}

}  // namespace sky
