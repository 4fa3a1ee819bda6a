#pragma once
// The desktop's game services. Reports are kept in a small SQLite table in the persistent
// data folder (one row per report: leaderboard, score, time in UTC) and answered on the
// frame after the request. Its sign-in state and a forced failure are settings-store
// keys, so every path of the game's score report can be reached on a desktop:
//   "services.signedIn"     1 (default) signed in, 0 signed out
//   "services.failReports"  0 (default) reports succeed, 1 every report fails
#include <string>
#include <vector>

#include "platform/services/GameServices.h"

struct sqlite3;

namespace sky {

class LocalGameServices : public GameServices {
 public:
  static constexpr const char* kFileName = "leaderboard.sqlite";
  static constexpr const char* kSignedInKey = "services.signedIn";
  static constexpr const char* kFailReportsKey = "services.failReports";

  struct Report {
    std::string leaderboard;
    int64_t score = 0;
    std::string time;  // "YYYY-MM-DDTHH:MM:SSZ"
  };
  struct Listing {
    bool found = false;  // a leaderboard file exists
    std::string error;   // empty when it was read
    std::vector<Report> reports;  // oldest first
  };

  bool IsSignedIn() override;
  void ReportScore(std::string_view leaderboardId, int64_t score, ReportCallback done) override;
  void Update() override;

  // Reads the reports kept in folder, read-only (for the support tool and tests).
  static Listing ReadReports(const std::string& folder);

 private:
  struct Pending {
    Report report;
    ReportCallback done;
    int64_t requestedFrame = 0;
  };
  bool Store(const Report& report, std::string& error);

  std::vector<Pending> pending_;
};

}  // namespace sky
