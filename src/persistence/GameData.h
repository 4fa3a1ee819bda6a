#pragma once
// The record kept in the save file. The fields are written in this order.
#include <cstdint>

namespace sky {

struct GameData {
  int32_t balance = 0;
  int32_t maxBalance = 9999999;
  int32_t levelsUnlocked = 1;
  int32_t unlockedSoldier = 1;
  int32_t selectedSoldier = 0;

  bool operator==(const GameData&) const = default;
};

}  // namespace sky
