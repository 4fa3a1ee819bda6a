/*
 * Queues score reports in memory and later writes each as a row of an SQLite file, passing the
 * outcome to its callback. ReportScore only queues; storing and answering happen in Update, so
 * nothing is saved until that is called on a later frame. Store opens and closes the database for
 * each report, so no connection stays open between them. ReadReports uses its own read-only
 * connection and does not see reports still queued.
 */
#include "platform/services/LocalGameServices.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <utility>

#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sky {
namespace {

constexpr int kBusyTimeoutMs = 2000;  // another process writing the table at the same moment
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS reports ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " leaderboard TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " time TEXT NOT NULL)";

std::string FilePath(const std::string& folder) {
  return (std::filesystem::path(folder) / LocalGameServices::kFileName).string();
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // A four-digit year gives 20 characters and the terminator, which fit in the 32.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// SQLite leaves the handle null when it could not allocate it, so there is no connection to ask
// for a message.
std::string LastError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Closes the connection on every return path; closing null does nothing. Statements must be
// finalized before this runs, as sqlite3_close refuses a connection that still has one.
struct Database {
  sqlite3* db = nullptr;
  ~Database() { sqlite3_close(db); }
};

}  // namespace

bool LocalGameServices::IsSignedIn() { return SettingsStore::Instance().GetInt(kSignedInKey, 1) != 0; }

// The time is taken here, so the row carries the moment of the request rather than of the write.
void LocalGameServices::ReportScore(std::string_view leaderboardId, int64_t score, ReportCallback done) {
  pending_.push_back({{std::string(leaderboardId), score, UtcNow()}, std::move(done), Time::frameCount()});
}

void LocalGameServices::Update() {
  // Answers go out on a frame after the request, never inside the call that made it.
  std::vector<Pending> due;
  // Due reports are moved out before any callback runs, because a callback may call ReportScore
  // and grow pending_ during the walk. A report made in frame 10 stays queued through frame 10 and
  // is due in frame 11.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->requestedFrame < Time::frameCount()) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) {
    bool ok = false;
    std::string error;
    if (SettingsStore::Instance().GetInt(kFailReportsKey, 0) != 0)
      error = "reports are set to fail (" + std::string(kFailReportsKey) + ")";
    else
      ok = Store(p.report, error);
    if (!ok) Log::Warning("game services: the score report to \"{}\" failed: {}", p.report.leaderboard, error);
    if (p.done) p.done(ok);
  }
}

bool LocalGameServices::Store(const Report& report, std::string& error) {
  Database d;
  const std::string path = FilePath(Application::PersistentDataPath());
  // A failed open can still yield a handle, which holds the error message and has to be closed; d
  // does that.
  if (sqlite3_open_v2(path.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = path + ": " + LastError(d.db);
    return false;
  }
  sqlite3_busy_timeout(d.db, kBusyTimeoutMs);
  // Needed on each store, since the open may just have created an empty file.
  if (sqlite3_exec(d.db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = path + ": " + LastError(d.db);
    return false;
  }
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(d.db, "INSERT INTO reports (leaderboard, score, time) VALUES (?, ?, ?)", -1, &insert,
                         nullptr) != SQLITE_OK) {
    error = path + ": " + LastError(d.db);
    return false;
  }
  // SQLITE_TRANSIENT makes SQLite copy the text, and -1 makes it read up to the terminator.
  sqlite3_bind_text(insert, 1, report.leaderboard.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(insert, 2, report.score);
  sqlite3_bind_text(insert, 3, report.time.c_str(), -1, SQLITE_TRANSIENT);
  const bool ok = sqlite3_step(insert) == SQLITE_DONE;
  if (!ok) error = path + ": " + LastError(d.db);
  sqlite3_finalize(insert);
  return ok;
}

LocalGameServices::Listing LocalGameServices::ReadReports(const std::string& folder) {
  Listing listing;
  const std::string path = FilePath(folder);
  std::error_code ec;
  // A missing file is no error: found stays false and error empty. A folder of that name leaves
  // found false too, but sets error.
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (std::filesystem::exists(path, ec)) listing.error = path + ": not a regular file";
    return listing;
  }
  listing.found = true;
  Database d;
  if (sqlite3_open_v2(path.c_str(), &d.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    listing.error = path + ": " + LastError(d.db);
    return listing;
  }
  sqlite3_busy_timeout(d.db, kBusyTimeoutMs);
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(d.db, "SELECT leaderboard, score, time FROM reports ORDER BY id", -1, &select, nullptr) !=
      SQLITE_OK) {
    listing.error = path + ": " + LastError(d.db);
    return listing;
  }
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    // A NULL column gives a null pointer, which must not reach std::string. The text is copied
    // into the listing before the next step invalidates it.
    const auto* board = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    const auto* time = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    listing.reports.push_back({board ? board : "", sqlite3_column_int64(select, 1), time ? time : ""});
  }
  // Rows read before a failure stay in the listing beside the error.
  if (rc != SQLITE_DONE) listing.error = path + ": " + LastError(d.db);
  sqlite3_finalize(select);
  return listing;
}

}  // namespace sky
