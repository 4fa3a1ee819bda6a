/*
 * Checks the settings store against files in a temporary folder: typed reads and defaults, when
 * writes reach the file, and what happens when it is damaged, unmovable or locked. Typically a
 * test changes values, calls Flush, then opens a second store on the same folder, because only a
 * fresh reader shows what was committed. Helpers prepare broken files, run a check in a child
 * process without rights to the folder, or hold a competing lock. The shared instance, the data
 * path and the before-read hook outlive a test, so they have to be put back before the next one
 * runs.
 */
#include "platform/app/SettingsStore.h"

#include "TempDir.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include <unistd.h>

namespace sky {
namespace {

// The shared store is closed on both sides of a test, so neither an instance left by an earlier
// test nor one opened here leaks into another. The destructor body runs before dir is destroyed,
// which lets the closing commit still find its folder.
class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsStoreTest() { SettingsStore::CloseInstance(); }
  ~SettingsStoreTest() override {
    SettingsStore::CloseInstance();
    Application::ResetPersistentDataPath();
  }
  std::string Folder() const { return dir.path().string(); }
  std::filesystem::path StoreFile() const { return dir / SettingsStore::kFileName; }

  // The files in the folder besides the store itself.
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) names.push_back(e.path().string());
    return names;
  }

  test::TempDir dir;
};

TEST_F(SettingsStoreTest, ReadsGiveTheDefaultUntilAValueIsSet) {
  SettingsStore store(Folder());
  EXPECT_EQ(store.GetInt("level", 1), 1);
  EXPECT_EQ(store.GetString("name", "none"), "none");
  store.SetInt("level", 3);
  store.SetString("name", "Ana");
  EXPECT_EQ(store.GetInt("level", 1), 3);
  EXPECT_EQ(store.GetString("name"), "Ana");
  EXPECT_EQ(store.GetInt("name", -7), -7);  // a string is not an int
  EXPECT_EQ(store.GetString("level", "d"), "d");
}

TEST_F(SettingsStoreTest, WritesReachTheFileOnlyAtFlush) {
  SettingsStore writer(Folder());
  writer.SetInt("coins", 5000);
  EXPECT_FALSE(SettingsStore(Folder()).HasKey("coins"));
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(SettingsStore(Folder()).GetInt("coins"), 5000);
}

TEST_F(SettingsStoreTest, ValuesSurviveReopeningExactly) {
  // Edge values for both types: the two int limits, then zero and the empty string, which must not
  // be mistaken for a missing value, and bytes outside ASCII. The key with SQL in it and the empty
  // key show that keys are treated as plain data.
  const std::vector<std::pair<std::string, SettingsStore::Value>> values = {
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"zero", 0},
      {"empty", std::string()},
      {"unicode", std::string("h\xC3\xA9ros \xE2\x98\x85")},
      {"Vehicle12", 1},
      {"a'; DROP TABLE settings; --", std::string("\"quoted\" ' value")},
      {"", 9},
  };
  {
    SettingsStore store(Folder());
    for (const auto& [key, value] : values) {
      if (const auto* i = std::get_if<int32_t>(&value)) store.SetInt(key, *i);
      else store.SetString(key, std::get<std::string>(value));
    }
    ASSERT_TRUE(store.Flush());
  }
  SettingsStore reopened(Folder());
  // The defaults 12345 and "default" occur nowhere in values, so a key that was lost can't pass as
  // stored. The count afterwards catches merged or extra keys: eight distinct keys must give eight
  // entries.
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<int32_t>(&value)) EXPECT_EQ(reopened.GetInt(key, 12345), *i) << key;
    else EXPECT_EQ(reopened.GetString(key, "default"), std::get<std::string>(value)) << key;
  }
  EXPECT_EQ(reopened.Entries().size(), values.size());
}

TEST_F(SettingsStoreTest, DeleteAllAndDeleteKeyAreKeptAfterFlush) {
  {
    SettingsStore store(Folder());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.Flush();
    store.DeleteKey("a");
    store.Flush();
  }
  EXPECT_FALSE(SettingsStore(Folder()).HasKey("a"));
  EXPECT_TRUE(SettingsStore(Folder()).HasKey("b"));
  {
    SettingsStore store(Folder());
    store.DeleteAll();
    store.SetInt("c", 3);  // written after the delete, so it stays
    store.Flush();
  }
  SettingsStore after(Folder());
  EXPECT_FALSE(after.HasKey("b"));
  EXPECT_EQ(after.GetInt("c"), 3);
}

TEST_F(SettingsStoreTest, ClosingTheStoreCommitsWhatIsPending) {
  Application::SetPersistentDataPath(Folder());
  SettingsStore::Instance().SetInt("IsFirsttime", 1);
  SettingsStore::CloseInstance();
  EXPECT_EQ(SettingsStore(Folder()).GetInt("IsFirsttime"), 1);
}

TEST_F(SettingsStoreTest, TheSharedStoreFollowsTheDataFolder) {
  test::TempDir other;
  Application::SetPersistentDataPath(Folder());
  SettingsStore::Instance().SetInt("where", 1);
  Application::SetPersistentDataPath(other.path().string());
  EXPECT_FALSE(SettingsStore::Instance().HasKey("where"));
  EXPECT_EQ(SettingsStore::Instance().FilePath(), (other / SettingsStore::kFileName).string());
  Application::SetPersistentDataPath(Folder());
  EXPECT_EQ(SettingsStore::Instance().GetInt("where"), 1);  // committed when the store was switched
}

// Ways a store file can be unusable; each is moved aside and a fresh store started.
void NotADatabase(const std::filesystem::path& file) {
  // The stream truncates an existing file and rewrites it in place, so this also serves to damage
  // a file while a store is using it. The result carries no SQLite header.
  std::ofstream(file) << std::string(4096, 'x');
}
void DamagedPages(const std::filesystem::path& file) {
  {
    SettingsStore store(file.parent_path().string());
    for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    store.Flush();
  }
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  // With SQLite's default page size of 4096 bytes the junk covers offsets 4112 to 7111, inside the
  // second page. The first page and its header stay intact, so the file still looks like a
  // database until its content is read or checked.
  f.seekp(4096 + 16);
  const std::string junk(3000, '\x5a');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}
// 100 bytes is the length of the SQLite file header, so the header survives and everything it
// describes is gone.
void TruncatedDatabase(const std::filesystem::path& file) {
  DamagedPages(file);
  std::filesystem::resize_file(file, 100);
}
void ForeignTable(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.string().c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE settings (id INTEGER, other TEXT)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST_F(SettingsStoreTest, AnUnusableFileIsMovedAsideAndAFreshStoreStarted) {
  for (auto damage : {&NotADatabase, &DamagedPages, &TruncatedDatabase, &ForeignTable}) {
    test::TempDir folder;
    const auto file = folder / SettingsStore::kFileName;
    damage(file);
    LogCapture log;
    {
      SettingsStore store(folder.path().string());
      EXPECT_FALSE(store.InMemoryOnly());
      EXPECT_TRUE(store.Entries().empty());
      store.SetInt("level", 4);
      EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(SettingsStore(folder.path().string()).GetInt("level"), 4);
    // A journal may be moved aside together with the main file, and directory order is
    // unspecified. Skipping the .sqlite-journal extension makes aside the database file, the one
    // the log line has to name.
    std::string aside;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos && e.path().extension() != ".sqlite-journal")
        aside = e.path().string();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to " + aside)) << aside;
  }
}

// Runs check in a child process that cannot change the folder's entries (the folder is
// read-only to it), and expects it to exit 0.
void InReadOnlyFolder(const std::filesystem::path& folder, const std::function<int()>& check) {
  using std::filesystem::perms;
  // The modes are set outright: 0755 for the folder and 0666 for its files. A user other than the
  // owner can then list the folder and write into the files, but can't create, rename or remove an
  // entry, which moving aside needs.
  std::filesystem::permissions(folder, perms::owner_all | perms::group_read | perms::group_exec |
                                           perms::others_read | perms::others_exec);
  for (const auto& e : std::filesystem::directory_iterator(folder))
    std::filesystem::permissions(e.path(), perms::owner_read | perms::owner_write | perms::group_read |
                                                perms::group_write | perms::others_read | perms::others_write);
  EXPECT_EXIT(
      {
        // Folder permissions do not hold for the superuser: run the check as nobody then.
        const bool superuser = geteuid() == 0;
        if (!superuser) std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec);
        const bool dropped = !superuser || (setgid(65534) == 0 && setuid(65534) == 0);
        std::exit(dropped ? check() : 99);
      },
      ::testing::ExitedWithCode(0), "");
}

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SettingsStoreTest, ADamagedStoreThatCannotBeMovedAsideIsLeftAsItIs) {
  NotADatabase(StoreFile());
  const std::string damaged = FileText(StoreFile());
  InReadOnlyFolder(dir.path(), [&] {
    LogCapture log;
    SettingsStore store(Folder());
    store.SetInt("level", 2);
    // Each check owns one bit of the exit code, so a failure tells which ones broke: 0x5 means the
    // store was not in memory only (bit 0) and the file changed (bit 2). Seven bits give 0x7f at
    // most, which fits in the eight bits of an exit status.
    int failed = 0;
    failed |= !store.InMemoryOnly() << 0;
    failed |= store.Flush() << 1;
    failed |= (FileText(StoreFile()) != damaged) << 2;
    failed |= !log.Contains(LogLevel::Error, "could not be moved aside") << 3;
    failed |= !log.Contains(LogLevel::Error, "left as it is") << 4;
    failed |= (log.Contains("removed") || log.Contains("fresh store")) << 5;
    failed |= (store.GetInt("level") != 2) << 6;
    if (failed) std::fprintf(stderr, "failed checks: %#x\n", failed);
    return failed;
  });
  EXPECT_EQ(FileText(StoreFile()), damaged);
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SettingsStoreTest, AFileDamagedWhileOpenIsReplacedAtTheNextFlush) {
  LogCapture log;
  {
    SettingsStore store(Folder());
    store.SetInt("level", 3);
    ASSERT_TRUE(store.Flush());
    NotADatabase(StoreFile());
    store.SetInt("coins", 50);
    EXPECT_TRUE(store.Flush());
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to"));
  EXPECT_EQ(AsideFiles().size(), 1u);
  SettingsStore reopened(Folder());
  EXPECT_EQ(reopened.GetInt("level"), 3);  // everything in memory is written to the fresh file
  EXPECT_EQ(reopened.GetInt("coins"), 50);
}

TEST_F(SettingsStoreTest, AFolderThatCannotHoldAFileKeepsSettingsInMemory) {
  std::ofstream(dir / "not-a-folder") << "x";
  LogCapture log;
  SettingsStore store((dir / "not-a-folder").string());
  EXPECT_TRUE(store.InMemoryOnly());
  store.SetInt("level", 2);
  EXPECT_EQ(store.GetInt("level"), 2);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "kept in memory"));
  EXPECT_TRUE(AsideFiles().empty());
}

// Another connection holding the file's exclusive lock, as a second process writing to the
// store would, until Release (or for a given time from the moment it is taken).
class HeldLock {
 public:
  explicit HeldLock(const std::filesystem::path& file) {
    sqlite3_open(file.string().c_str(), &db_);
    held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~HeldLock() {
    // The thread uses this object and db_, so it has to finish before the connection is closed. If
    // it has released the lock already, the Release below does nothing.
    if (releaser_.joinable()) releaser_.join();
    Release();
    sqlite3_close(db_);
  }
  bool held() const { return held_; }
  void ReleaseAfter(std::chrono::milliseconds delay) {
    releaser_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      Release();
    });
  }
  void Release() {
    // exchange hands the true value to one caller only, so COMMIT runs once even if a timed and a
    // direct release coincide.
    if (held_.exchange(false)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }

 private:
  sqlite3* db_ = nullptr;
  std::atomic<bool> held_{false};
  std::thread releaser_;
};

constexpr auto kLongerThanTheWait = std::chrono::milliseconds(3000);  // the store waits 2 s

TEST_F(SettingsStoreTest, AStoreLockedByAnotherProcessIsNeverMovedAside) {
  {
    SettingsStore store(Folder());
    store.SetInt("level", 5);
    ASSERT_TRUE(store.Flush());
  }
  // Locked between the checks and the read, for longer than the store waits.
  std::unique_ptr<HeldLock> lock;
  // The hook runs inside the next store's constructor and captures lock by reference. The 3000 ms
  // start when the lock is taken, so the store's 2 s wait runs out about a second before the
  // release.
  SettingsStore::SetBeforeReadHook([&] {
    lock = std::make_unique<HeldLock>(StoreFile());
    lock->ReleaseAfter(kLongerThanTheWait);
  });
  LogCapture log;
  {
    SettingsStore store(Folder());
    // Cleared at once, because the store opened at the end of the test would otherwise take the
    // lock again, and the hook refers to a local variable.
    SettingsStore::SetBeforeReadHook({});
    ASSERT_TRUE(lock && lock->held());
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_FALSE(log.Contains(LogLevel::Error, "moved it to"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "locked"));
    lock.reset();  // waits for the release
  }
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(SettingsStore(Folder()).GetInt("level"), 5);
}

int ErrorLines(const LogCapture& log) {
  int n = 0;
  for (const auto& line : log.Lines()) n += line.level == LogLevel::Error;
  return n;
}

// Flushes that meet the lock fail at once, each well within a frame's worth of waiting.
void ExpectQuickFailedFlushes(SettingsStore& store) {
  // Five in a row show that the cost doesn't build up. The 250 ms bound lies far below the 2 s the
  // store waits on opening, so a flush that sat out such a wait would be caught.
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.Flush());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  }
}

TEST_F(SettingsStoreTest, AStoreLockedAtStartUpWritesTheRunsChangesOnceTheLockIsGone) {
  {
    SettingsStore store(Folder());
    store.SetInt("level", 5);
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Flush());
  }
  HeldLock lock(StoreFile());
  ASSERT_TRUE(lock.held());
  LogCapture log;
  SettingsStore store(Folder());
  EXPECT_TRUE(store.InMemoryOnly());
  const int errorsAtStart = ErrorLines(log);
  EXPECT_EQ(errorsAtStart, 2);  // what failed, and what the store does about it
  store.SetInt("coins", 7);
  ExpectQuickFailedFlushes(store);
  EXPECT_EQ(ErrorLines(log), errorsAtStart);

  lock.Release();
  store.SetInt("score", 3);
  // The first flush after the release opens the file and merges it with memory: level comes from
  // the file as 5, coins is 1 in the file but 7 in memory and stays 7, and score is new.
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.InMemoryOnly());
  EXPECT_EQ(store.GetInt("level"), 5);  // read from the file once it opened
  EXPECT_EQ(store.GetInt("coins"), 7);  // the run's own write wins over the file's
  EXPECT_TRUE(log.Contains(LogLevel::Info, "written now"));
  const SettingsStore reopened(Folder());
  EXPECT_EQ(reopened.GetInt("level"), 5);
  EXPECT_EQ(reopened.GetInt("coins"), 7);
  EXPECT_EQ(reopened.GetInt("score"), 3);
}

TEST_F(SettingsStoreTest, AFlushThatMeetsALockKeepsItsWritesForTheNextFlush) {
  SettingsStore store(Folder());
  store.SetInt("level", 2);
  ASSERT_TRUE(store.Flush());
  LogCapture log;
  {
    HeldLock lock(StoreFile());
    ASSERT_TRUE(lock.held());
    store.SetInt("level", 3);
    store.DeleteKey("gone");
    ExpectQuickFailedFlushes(store);
    EXPECT_EQ(log.Count("flush failed"), 1);
  }
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(SettingsStore::ReadEntries(Folder()).entries.at(0).key, "level");
  EXPECT_EQ(std::get<int32_t>(SettingsStore::ReadEntries(Folder()).entries.at(0).value), 3);
}

TEST_F(SettingsStoreTest, ReadEntriesListsAStoreWithoutChangingIt) {
  EXPECT_FALSE(SettingsStore::ReadEntries(Folder()).found);
  {
    SettingsStore store(Folder());
    store.SetInt("b", 2);
    store.SetString("a", "x");
    store.Flush();
  }
  const auto listing = SettingsStore::ReadEntries(Folder());
  ASSERT_TRUE(listing.error.empty()) << listing.error;
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[0].key, "a");
  EXPECT_EQ(std::get<int32_t>(listing.entries[1].value), 2);

  NotADatabase(StoreFile());
  // Opening a store on such a file would move it aside. ReadEntries only reports the error and
  // leaves the folder as it was, with found still true because the file exists.
  const auto broken = SettingsStore::ReadEntries(Folder());
  EXPECT_TRUE(broken.found);
  EXPECT_FALSE(broken.error.empty());
  EXPECT_TRUE(AsideFiles().empty());
}

}  // namespace
}  // namespace sky
