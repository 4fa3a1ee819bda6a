#include "persistence/SaveLoadManager.h"

#include "DataFolder.h"
#include "NrbfBuilder.h"
#include "persistence/GameDataMessage.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

class SaveLoadManagerTest : public test::DataFolderTest {};

TEST_F(SaveLoadManagerTest, TheFileIsRaceGameDataInTheDataFolderFormedEachTime) {
  EXPECT_EQ(SaveLoadManager::FilePath(), Folder() + "/RaceGameData");
  test::TempDir other;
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

  ASSERT_TRUE(SaveLoadManager::SaveDefualtData(GameData{5, 6, 7, 8, 9}).ok());
  EXPECT_EQ(FileBytes(SaveLoadManager::FilePath()), first);
}

TEST_F(SaveLoadManagerTest, SaveThenLoadGivesTheSameRecord) {
  const GameData d{INT_MIN, INT_MAX, -1, 0, 12};
  ASSERT_TRUE(SaveLoadManager::SaveDate(GameData{}).ok());
  ASSERT_TRUE(SaveLoadManager::SaveDate(d).ok());
  const auto loaded = SaveLoadManager::LoadData();
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(*loaded.data, d);
  EXPECT_FALSE(std::filesystem::exists(SaveLoadManager::FilePath() + SaveLoadManager::kTempSuffix));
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
    SaveLoadManager::SetBeforeReplaceHook([] { raise(SIGKILL); });
    (void)SaveLoadManager::SaveDate(GameData{9, 9, 9, 9, 9});
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  const auto loaded = SaveLoadManager::LoadData();
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(*loaded.data, old);

  // The next write replaces the abandoned temporary file.
  ASSERT_TRUE(SaveLoadManager::SaveDate(GameData{6, 6, 6, 6, 6}).ok());
  EXPECT_EQ(SaveLoadManager::LoadData().data, (GameData{6, 6, 6, 6, 6}));
}

TEST_F(SaveLoadManagerTest, AFolderThatCannotBeWrittenIsAnError) {
  const std::string file = (dir / "plain-file").string();
  WriteBytes(file, {1});
  const auto saved = SaveLoadManager::WriteFile(file + "/RaceGameData", GameData{});
  EXPECT_EQ(saved.status, Status::WriteFailed);
  EXPECT_NE(saved.error.find("plain-file/RaceGameData"), std::string::npos) << saved.error;
}

}  // namespace
}  // namespace sky
