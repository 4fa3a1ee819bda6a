/*
 * Checks how the game record is saved to and loaded from one file in the data folder. A save
 * writes a temporary file and then renames it over the record, so a reader, or a crash before the
 * rename, meets a complete record. The tests show this by killing a writer, by reading during
 * writes and by listing the folder for leftovers. A failed load gives no data and a status that
 * tells why.
 */
#include "persistence/SaveLoadManager.h"

#include "DataFolder.h"
#include "NrbfBuilder.h"
#include "persistence/GameDataMessage.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sky {
namespace {

using Status = SaveLoadManager::Status;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SaveLoadManagerTest : public test::DataFolderTest {
 protected:
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SaveLoadManagerTest, TheFileIsRaceGameDataInTheDataFolderFormedEachTime) {
  EXPECT_EQ(SaveLoadManager::FilePath(), Folder() + "/RaceGameData");
  test::TempDir other;
  // The path changes after FilePath() has been called once, which a cached path would not survive.
  Application::SetPersistentDataPath(other.path().string());
  ASSERT_TRUE(SaveLoadManager::SaveDate(GameData{}).ok());
  EXPECT_TRUE(std::filesystem::exists(other / "RaceGameData"));
  EXPECT_FALSE(std::filesystem::exists(dir / "RaceGameData"));
}

TEST_F(SaveLoadManagerTest, DefaultDataIsWrittenOnceAndNeverOverwritten) {
  ASSERT_TRUE(SaveLoadManager::SaveDefualtData(GameData{}).ok());
  const std::vector<uint8_t> first = FileBytes(SaveLoadManager::FilePath());
  EXPECT_EQ(first.size(), 142 + GameDataMessage::kLibraryName.size());
  EXPECT_EQ(first, GameDataMessage::Encode(GameData{}));

  // The second call succeeds without writing: an existing file is not an error.
  ASSERT_TRUE(SaveLoadManager::SaveDefualtData(GameData{5, 6, 7, 8, 9}).ok());
  EXPECT_EQ(FileBytes(SaveLoadManager::FilePath()), first);
}

TEST_F(SaveLoadManagerTest, SaveThenLoadGivesTheSameRecord) {
  const GameData d{INT_MIN, INT_MAX, -1, 0, 12};
  // The first save makes the second one replace an existing file.
  ASSERT_TRUE(SaveLoadManager::SaveDate(GameData{}).ok());
  ASSERT_TRUE(SaveLoadManager::SaveDate(d).ok());
  const auto loaded = SaveLoadManager::LoadData();
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(*loaded.data, d);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{SaveLoadManager::fileName});
}

TEST_F(SaveLoadManagerTest, NoFileGivesNoneAndLogsIt) {
  LogCapture log;
  const auto loaded = SaveLoadManager::LoadData();
  EXPECT_EQ(loaded.status, Status::NoFile);
  EXPECT_FALSE(loaded.data);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No Data File Saved"));
}

TEST_F(SaveLoadManagerTest, BadFilesGiveNoneWithTheReason) {
  test::NrbfBuilder other;
  other.Header().Library(2, "L").Int32Class(1, "Settings", {"volume"}, 2).Int32(3).End();
  std::vector<uint8_t> truncated = GameDataMessage::Encode(GameData{});
  // 100 bytes end just after the class name: 17 for the header, 69 for the library record, then 14
  // for record type, id and the prefixed name.
  truncated.resize(100);
  const std::tuple<std::vector<uint8_t>, Status, const char*> cases[] = {
      {other.bytes, Status::NotGameData, "class 'Settings'"},
      {truncated, Status::Unreadable, "truncated"},
      {{}, Status::Unreadable, "truncated"},
      {{'h', 'e', 'l', 'l', 'o'}, Status::Unreadable, "serialization header"},
  };
  for (const auto& [bytes, status, reason] : cases) {
    WriteBytes(SaveLoadManager::FilePath(), bytes);
    const auto loaded = SaveLoadManager::LoadData();
    EXPECT_EQ(loaded.status, status);
    EXPECT_FALSE(loaded.data);
    EXPECT_NE(loaded.error.find(reason), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find("RaceGameData"), std::string::npos) << loaded.error;
  }
}

TEST_F(SaveLoadManagerTest, KillingTheWriterBeforeTheRenameKeepsTheOldRecord) {
  const GameData old{1, 2, 3, 4, 5};
  ASSERT_TRUE(SaveLoadManager::SaveDate(old).ok());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The hook is set in the child's copy of memory only, so the parent's save below runs without
    // it. SIGKILL cannot be caught, so the child gets no chance to clean up.
    SaveLoadManager::SetBeforeReplaceHook([] { raise(SIGKILL); });
    (void)SaveLoadManager::SaveDate(GameData{9, 9, 9, 9, 9});
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A normal exit here would mean that the hook did not run and the test proved nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  const auto loaded = SaveLoadManager::LoadData();
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(*loaded.data, old);

  // The next write goes through beside the abandoned temporary file.
  ASSERT_TRUE(SaveLoadManager::SaveDate(GameData{6, 6, 6, 6, 6}).ok());
  EXPECT_EQ(SaveLoadManager::LoadData().data, (GameData{6, 6, 6, 6, 6}));
}

TEST_F(SaveLoadManagerTest, AFolderThatCannotBeWrittenIsAnError) {
  // A path through a plain file fails for root too, which a folder without write permission would
  // not.
  const std::string file = (dir / "plain-file").string();
  WriteBytes(file, {1});
  const auto saved = SaveLoadManager::WriteFile(file + "/RaceGameData", GameData{});
  EXPECT_EQ(saved.status, Status::WriteFailed);
  EXPECT_NE(saved.error.find("plain-file/RaceGameData"), std::string::npos) << saved.error;
}

TEST_F(SaveLoadManagerTest, WritersAtOnceNeverLeaveAReaderAnIncompleteRecord) {
  constexpr int kWriters = 3;
  constexpr int kWritesEach = 150;
  ASSERT_TRUE(SaveLoadManager::SaveDate(GameData{0, 0, 0, 0, 0}).ok());
  std::vector<pid_t> writers;
  for (int w = 1; w <= kWriters; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool allOk = true;
      // SaveDate() stands left of && so that a failed write does not stop the later ones.
      for (int i = 0; i < kWritesEach; ++i) allOk = SaveLoadManager::SaveDate(GameData{w, w, w, w, i}).ok() && allOk;
      // The child must end here: going on, it would run the reader's part and the later tests as a
      // second process. _exit also skips exit handlers and output buffers copied from the parent.
      _exit(allOk ? 0 : 1);
    }
    writers.push_back(child);
  }
  int reads = 0;
  int bad = 0;
  std::string firstError;
  // The loop ends after the first read made with no writer running, so the final state is read as
  // well.
  for (bool running = true; running; ++reads) {
    running = false;
    // waitpid with WNOHANG gives 0 while the child runs, its pid once when it has ended and -1
    // after that, so a finished child does not count as running again.
    for (pid_t child : writers) running = running || waitpid(child, nullptr, WNOHANG) == 0;
    const auto loaded = SaveLoadManager::ReadFile(SaveLoadManager::FilePath());
    if (loaded.ok()) continue;
    if (bad++ == 0) firstError = loaded.error;
  }
  EXPECT_EQ(bad, 0) << "of " << reads << " reads; the first: " << firstError;
  for (pid_t child : writers) {
    int status = 0;
    waitpid(child, &status, 0);
  }
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{SaveLoadManager::fileName});
}

TEST_F(SaveLoadManagerTest, AFailedReplaceRemovesItsTemporaryFile) {
  // A folder with something inside where the record should be: the rename cannot replace it.
  std::filesystem::create_directories(dir.path() / SaveLoadManager::fileName / "inside");
  const auto saved = SaveLoadManager::SaveDate(GameData{1, 2, 3, 4, 5});
  EXPECT_EQ(saved.status, Status::WriteFailed);
  EXPECT_NE(saved.error.find("cannot replace"), std::string::npos) << saved.error;
  // The one entry left is the blocking folder itself; a leftover temporary file would be a second.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{SaveLoadManager::fileName});
}

}  // namespace
}  // namespace sky
