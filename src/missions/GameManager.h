#pragma once
// What outlives a scene change: the level to play, whether a level was launched through
// the menus, the status of the level in progress, the leaderboard and the rating-prompt
// flag. Created on first use and kept until the application ends.
#include <string>

namespace skyswing {

class GameManager {
 public:
  static constexpr const char* kLoose = "Loose";  // GameStatus of a lost level

  int CurrentLevel = 1;
  std::string GameStatus;  // empty while the level runs, kLoose once it is lost
  int SessionStatus = 0;   // 1 once a level was launched from the menus; never back to 0
  std::string leaderBoardID;
  bool IsGameStart = false;

  static GameManager& Instance();

 private:
  static inline GameManager* instance = nullptr;
};

}  // namespace skyswing
