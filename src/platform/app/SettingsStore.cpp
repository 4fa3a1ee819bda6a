#include "platform/app/SettingsStore.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

namespace sky {
namespace {

// Another process (a support tool) may hold the file's lock. Opening waits for it this long,
// once, when the store is first used and at shut-down; a flush during play only briefly, so
// a frame never stalls, and tries again at the next flush.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kFlushBusyTimeoutMs = 20;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr const char* kSelectAll = "SELECT key, value FROM settings ORDER BY key";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)";
constexpr const char* kDeleteKey = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";

// One prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// Only a damaged file may be moved aside; anything else (a lock above all) leaves it alone.
bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::function<void()>& BeforeReadHook() {
  static std::function<void()> hook;
  return hook;
}

// Runs a statement without results; on failure fills error and returns the SQLite code.
int Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc;
}

// quick_check answers one row "ok" on a sound file.
int QuickCheck(sqlite3* db, std::string& error) {
  Statement check(db, "PRAGMA quick_check(1)");
  if (!check.ok()) {
    error = sqlite3_errmsg(db);
    return sqlite3_errcode(db);
  }
  const int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) {
    error = sqlite3_errmsg(db);
    return rc;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (text && std::string(text) == "ok") return SQLITE_OK;
  error = std::string("integrity check failed: ") + (text ? text : "");
  return SQLITE_CORRUPT;
}

// Reads one row's value; false for values this store never writes.
bool ReadValue(sqlite3_stmt* stmt, SettingsStore::Value& value) {
  switch (sqlite3_column_type(stmt, 1)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
      value = static_cast<int32_t>(v);
      return true;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      value = std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
      return true;
    }
    default: return false;
  }
}

// Reads every row of an open database; returns the SQLite code of the first failure. A
// settings table of another shape (its columns are not ours) reads as damage.
int SelectAll(sqlite3* db, std::vector<SettingsStore::Entry>& entries, std::string& error) {
  Statement select(db, kSelectAll);
  if (!select.ok()) {
    error = sqlite3_errmsg(db);
    const int rc = sqlite3_errcode(db);
    return rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc;
  }
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    SettingsStore::Value value;
    if (!key || !ReadValue(select.get(), value)) {
      Log::Warning("settings store: ignoring the unusable entry \"{}\"", key ? key : "");
      continue;
    }
    entries.push_back({key, std::move(value)});
  }
  if (rc == SQLITE_DONE) return SQLITE_OK;
  error = sqlite3_errmsg(db);
  return rc;
}

bool BindValue(sqlite3_stmt* stmt, const SettingsStore::Value& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return sqlite3_bind_int64(stmt, 2, *i) == SQLITE_OK;
  const auto& s = std::get<std::string>(value);
  return sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Writes or deletes one key inside the open transaction.
int WriteKey(sqlite3* db, const std::string& key, const std::optional<SettingsStore::Value>& value) {
  Statement stmt(db, value ? kUpsert : kDeleteKey);
  if (!stmt.ok()) return sqlite3_errcode(db);
  if (sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      (value && !BindValue(stmt.get(), *value)))
    return sqlite3_errcode(db);
  const int rc = sqlite3_step(stmt.get());
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string TimeStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

struct InstanceState {
  std::unique_ptr<SettingsStore> store;
  std::string folder;
  bool exitHookRegistered = false;
};

// Never destroyed, so the store can still be flushed from the exit hook.
InstanceState& Shared() {
  static auto* state = new InstanceState;
  return *state;
}

}  // namespace

SettingsStore::SettingsStore(const std::string& folder)
    : path_((std::filesystem::path(folder) / kFileName).string()) {
  if (Open(kBusyTimeoutMs) || damagedInPlace_) return;
  Log::Error("settings store {} cannot be used for now; settings are kept in memory and written at a later flush",
             path_);
}

SettingsStore::~SettingsStore() {
  FlushWaiting(kBusyTimeoutMs);
  Close();
}

bool SettingsStore::Open(int busyTimeoutMs) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  for (int attempt = 0; attempt < 2; ++attempt) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db_, busyTimeoutMs);
      rc = QuickCheck(db_, error);
      if (rc == SQLITE_OK) rc = Exec(db_, kCreateTable, error);
      if (rc == SQLITE_OK && BeforeReadHook()) BeforeReadHook()();
      if (rc == SQLITE_OK) rc = LoadAll(error);
      if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, kFlushBusyTimeoutMs);
        Log::Debug("settings store opened: {}", path_);
        return true;
      }
    }
    Close();
    if (!IsCorruption(rc)) {
      ReportOpenFailure(error);
      return false;
    }
    if (!MoveAside(error)) return false;
  }
  return false;
}

// A store that stays locked or unwritable would fail at every flush: say so once.
void SettingsStore::ReportOpenFailure(const std::string& error) {
  if (failureLogged_) return;
  Log::Error("cannot open settings store {}: {}", path_, error);
  failureLogged_ = true;
}

// The file's entries with the writes still pending laid over them, so a store opened late
// (after a lock was released) keeps what was set in the meantime.
int SettingsStore::LoadAll(std::string& error) {
  std::vector<Entry> entries;
  const int rc = SelectAll(db_, entries, error);
  if (rc != SQLITE_OK) return rc;
  values_.clear();
  if (!pendingDeleteAll_)
    for (auto& e : entries) values_[e.key] = std::move(e.value);
  for (const auto& [key, value] : pending_) {
    if (value) values_[key] = *value;
    else values_.erase(key);
  }
  return SQLITE_OK;
}

bool SettingsStore::MoveAside(const std::string& why) {
  std::string reason = why;  // integrity reports span lines; keep the log line whole
  for (char& c : reason)
    if (c == '\n') c = ' ';
  std::string aside = path_ + ".corrupt-" + TimeStamp();
  for (int n = 2; Application::FileExists(aside); ++n) aside = path_ + ".corrupt-" + TimeStamp() + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    // Left where it is, and nothing is started over it: the file may still be recovered.
    Log::Error("settings store {} is unreadable ({}) and could not be moved aside ({}); it is left as it is and "
               "settings are kept in memory only this run",
               path_, reason, ec.message());
    damagedInPlace_ = true;
    return false;
  }
  std::string sideFiles;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code sideError;
    if (!std::filesystem::exists(path_ + suffix, sideError)) continue;
    std::filesystem::rename(path_ + suffix, aside + suffix, sideError);
    if (sideError) sideFiles += "; " + path_ + suffix + " could not be moved (" + sideError.message() + ")";
  }
  Log::Error("settings store {} is unreadable ({}); moved it to {} and started a fresh store{}", path_, reason, aside,
             sideFiles);
  return true;
}

void SettingsStore::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int32_t SettingsStore::GetInt(const std::string& key, int32_t defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void SettingsStore::SetInt(const std::string& key, int32_t value) {
  values_[key] = value;
  pending_[key] = Value(value);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  pending_[key] = Value(value);
}

void SettingsStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  pending_[key] = std::nullopt;
}

void SettingsStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  pendingDeleteAll_ = true;
}

bool SettingsStore::Flush() { return FlushWaiting(kFlushBusyTimeoutMs); }

bool SettingsStore::FlushWaiting(int busyTimeoutMs) {
  ++flushCount_;
  if (!pendingDeleteAll_ && pending_.empty()) return true;
  if (damagedInPlace_) return FlushFailed("the damaged store could not be moved aside");
  if (!db_ && !Open(busyTimeoutMs)) return FlushFailed("the store cannot be opened");
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  std::string error;
  bool committed = Commit(error);
  if (!committed && !db_ && !damagedInPlace_) {  // the file turned out corrupt: start over from what is in memory
    const auto current = values_;
    const bool reopened = Open(busyTimeoutMs);
    values_ = current;
    committed = reopened && CommitEverything(error);
  }
  if (db_) sqlite3_busy_timeout(db_, kFlushBusyTimeoutMs);
  if (!committed) return FlushFailed(error);
  if (failureLogged_) Log::Info("settings store {}: the changes kept in memory are written now", path_);
  failureLogged_ = false;
  return true;
}

// Logs the first of a run of failed flushes; the changes stay pending for the next one.
bool SettingsStore::FlushFailed(const std::string& error) {
  if (!failureLogged_)
    Log::Error("settings store {}: flush failed ({}); the changes are kept in memory and written at a later flush",
               path_, error);
  failureLogged_ = true;
  return false;
}

bool SettingsStore::Commit(std::string& error) {
  int rc = Exec(db_, "BEGIN IMMEDIATE", error);
  if (rc == SQLITE_OK && pendingDeleteAll_) rc = Exec(db_, kDeleteAll, error);
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) rc = WriteKey(db_, it->first, it->second);
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT", error);
  if (rc == SQLITE_OK) {
    pending_.clear();
    pendingDeleteAll_ = false;
    return true;
  }
  if (error.empty()) error = sqlite3_errmsg(db_);
  std::string ignored;
  Exec(db_, "ROLLBACK", ignored);
  if (IsCorruption(rc)) {
    Close();
    MoveAside(error);
  }
  return false;
}

bool SettingsStore::CommitEverything(std::string& error) {
  pending_.clear();
  for (const auto& [key, value] : values_) pending_[key] = value;
  pendingDeleteAll_ = true;
  return Commit(error);
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
  std::vector<Entry> entries;
  for (const auto& [key, value] : values_) entries.push_back({key, value});
  return entries;
}

SettingsStore::Listing SettingsStore::ReadEntries(const std::string& folder) {
  Listing listing;
  const std::string path = (std::filesystem::path(folder) / kFileName).string();
  listing.found = Application::FileExists(path);
  if (!listing.found) return listing;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    rc = SelectAll(db, listing.entries, listing.error);
  } else {
    listing.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
  if (rc != SQLITE_OK && listing.error.empty()) listing.error = sqlite3_errstr(rc);
  sqlite3_close_v2(db);
  return listing;
}

void SettingsStore::SetBeforeReadHook(std::function<void()> hook) { BeforeReadHook() = std::move(hook); }

SettingsStore& SettingsStore::Instance() {
  InstanceState& s = Shared();
  const std::string folder = Application::PersistentDataPath();
  if (!s.store || s.folder != folder) {
    s.store.reset();
    s.store = std::make_unique<SettingsStore>(folder);
    s.folder = folder;
  }
  if (!s.exitHookRegistered) {
    // Registered after the store has logged, so it runs before the log is torn down.
    std::atexit(&SettingsStore::CloseInstance);
    s.exitHookRegistered = true;
  }
  return *s.store;
}

void SettingsStore::CloseInstance() {
  InstanceState& s = Shared();
  s.store.reset();
  s.folder.clear();
}

}  // namespace sky
