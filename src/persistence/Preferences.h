#pragma once
// The player's progress and counters, mirrored in the settings store. Created on first
// use, it reads the store once; every change rewrites all five keys and flushes the store.
// Each property is a getter and a setter of the same name: Level() reads, Level(n) saves.
#include <cstdint>

namespace sky {

class Preferences {
 public:
  static constexpr const char* kIsRateKey = "israte";
  static constexpr const char* kLevelKey = "level";
  static constexpr const char* kCoinsKey = "coins";
  static constexpr const char* kRateUsKey = "rateUs";
  static constexpr const char* kScoreKey = "score";

  static Preferences& Instance();
  // Forgets the instance, so the next Instance() reads the store afresh (tests, and the
  // headless runner between runs on different data folders).
  static void DiscardInstance();

  int32_t Level() const { return _level; }
  void Level(int32_t value);
  int32_t Coins() const { return _coins; }
  void Coins(int32_t value);
  int32_t RateUs() const { return _rateUs; }
  void RateUs(int32_t value);
  int32_t isRate() const { return _isRate; }
  void isRate(int32_t value);
  int32_t Score() const { return _score; }
  void Score(int32_t value);

  // Deletes every key of the settings store, flushes, and reads the defaults back.
  void Reset();

 private:
  Preferences();
  void Load();
  void Save();

  static Preferences* _instance;
  int32_t _level = 1;
  int32_t _coins = 0;
  int32_t _rateUs = 1;
  int32_t _isRate = 0;
  int32_t _score = 0;
};

}  // namespace sky
