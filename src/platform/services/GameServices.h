#pragma once
// The platform's game services: whether the player is signed in, and leaderboard score
// reports answered through a completion callback on a later frame. The game talks to the
// interface only; the desktop build installs LocalGameServices, an Android build installs
// the platform's own service behind the same calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sky {

class GameServices {
 public:
  using ReportCallback = std::function<void(bool success)>;

  virtual ~GameServices() = default;

  virtual bool IsSignedIn() = 0;
  // Reports score to the leaderboard named leaderboardId; done is called once, from
  // Update() on a later frame, with whether the report was accepted.
  virtual void ReportScore(std::string_view leaderboardId, int64_t score, ReportCallback done) = 0;
  // Delivers the answers that are due (called once a frame by GameServicesModule).
  virtual void Update() = 0;

  // The installed service; a LocalGameServices is installed on first use.
  static GameServices& Current();
  static void Install(std::unique_ptr<GameServices> services);
};

}  // namespace sky
