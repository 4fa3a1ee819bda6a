#pragma once
// The application's persistent key-value store of integers and strings, kept in an SQLite
// file in the persistent data folder. Reads come from memory; writes are held in memory
// until Flush, which commits them in one transaction. Closing a store (or the process
// exiting normally) flushes what is pending; a crash loses only unflushed writes.
// A store file that is corrupt or not a database is moved aside and a fresh one started (a
// damaged file that cannot be moved is left untouched and the run keeps settings in memory);
// a file locked by another process is waited for and never taken for a damaged one.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace sky {

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.sqlite";

  using Value = std::variant<int32_t, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };
  // What ReadEntries found in a folder, without changing anything there.
  struct Listing {
    bool found = false;     // a store file exists
    std::string error;      // empty when it was read
    std::vector<Entry> entries;
  };

  // Opens (or creates) the store in folder. Never fails: an unusable file is moved aside;
  // if the file is locked past the wait or cannot be written, the store keeps its values in
  // memory and opens the file at a later flush.
  explicit SettingsStore(const std::string& folder);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The store of the current persistent data folder; re-opened when that folder changes.
  static SettingsStore& Instance();
  static void CloseInstance();  // flushes and closes it (at shut-down, and in tests)

  // Reads every entry of the store in folder read-only (for support tools).
  static Listing ReadEntries(const std::string& folder);

  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int32_t value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Commits the pending writes (opening the file first if that could not be done before),
  // waiting only briefly for a lock. False when it failed: the first failure of a run is
  // logged, and the writes stay pending for the next flush.
  bool Flush();

  std::vector<Entry> Entries() const;  // every key, in key order, pending writes included
  const std::string& FilePath() const { return path_; }
  bool InMemoryOnly() const { return db_ == nullptr; }  // the file is not open (yet)
  int FlushCount() const { return flushCount_; }  // commits so far, for tests and tools

  // Called when an opening store has passed its checks, just before it reads its entries,
  // so a test can take the file's lock there. Empty by default.
  static void SetBeforeReadHook(std::function<void()> hook);

 private:
  bool Open(int busyTimeoutMs);
  void ReportOpenFailure(const std::string& error);
  bool FlushWaiting(int busyTimeoutMs);
  bool FlushFailed(const std::string& error);
  int LoadAll(std::string& error);  // the SQLite code of the read
  bool MoveAside(const std::string& reason);  // false (and logged) when the file stays where it is
  bool Commit(std::string& error);
  bool CommitEverything(std::string& error);
  void Close();

  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> pending_;  // nullopt: delete the key
  bool pendingDeleteAll_ = false;
  int flushCount_ = 0;
  bool failureLogged_ = false;
  bool damagedInPlace_ = false;  // a damaged file could not be moved aside: never write over it  // a failed flush was logged and none has succeeded since
};

}  // namespace sky
