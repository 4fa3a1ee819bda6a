/*
 * Checks that the accessor hands out one shared object, which starts with a new run's values and
 * keeps what is written to it.
 */
#include "missions/GameManager.h"

#include <gtest/gtest.h>

namespace skyswing {
namespace {

TEST(GameManager, IsCreatedOnFirstUseWithAFreshRunsValuesAndThenKept) {
  GameManager& first = GameManager::Instance();
  EXPECT_EQ(first.CurrentLevel, 1);
  EXPECT_EQ(first.GameStatus, "");
  EXPECT_EQ(first.SessionStatus, 0);
  EXPECT_EQ(first.leaderBoardID, "");
  EXPECT_FALSE(first.IsGameStart);

  // These differ from the defaults, so a newly built object behind the second reference would fail
  // the checks.
  first.CurrentLevel = 4;
  first.SessionStatus = 1;
  first.GameStatus = GameManager::kLoose;
  GameManager& again = GameManager::Instance();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.CurrentLevel, 4);
  EXPECT_EQ(again.SessionStatus, 1);
  EXPECT_EQ(again.GameStatus, "Loose");
  again = GameManager{};  // leave a fresh run for any later test
}

}  // namespace
}  // namespace skyswing
