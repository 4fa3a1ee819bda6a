/*
 * Runs the built command-line tool as a separate process and checks its exit code and printed
 * text. The tests prepare files in a temporary data folder, with the game's own classes or by
 * hand, and point the tool at them. It sees only what is on disk, so settings are flushed before
 * it runs. Exit codes sort the outcomes: 0 for success, 1 for a missing file or a failed write, 2
 * for something that cannot be read, 3 for another kind of record and 64 for wrong arguments.
 */
#include "DataFolder.h"
#include "NrbfBuilder.h"
#include "persistence/GameDataMessage.h"
#include "persistence/SaveLoadManager.h"
#include "platform/core/Time.h"
#include "platform/services/LocalGameServices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

namespace sky {
namespace {

// exitCode stays -1 when the pipe could not be opened, and is -1 too when the command did not exit
// normally.
struct ToolRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs the tool with arguments that never hold a quote.
ToolRun SaveTool(const std::vector<std::string>& args) {
  std::string command = SKY_SAVE_TOOL;
  // Single quotes keep the shell from splitting or expanding an argument.
  for (const auto& a : args) command += " '" + a + "'";
  command += " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class SaveToolTest : public test::DataFolderTest {
 protected:
  std::string File() const { return (dir / "RaceGameData").string(); }
};

TEST_F(SaveToolTest, WriteThenReadPrintsTheRecordAsJson) {
  // Fields not named keep their defaults, here maxBalance 9999999 and two ones; 2147483647 is the
  // largest Int32.
  ASSERT_EQ(SaveTool({"write", File(), "balance=-5", "selectedSoldier=2147483647"}).exitCode, 0);
  const ToolRun read = SaveTool({"read", File()});
  EXPECT_EQ(read.exitCode, 0) << read.output;
  EXPECT_EQ(read.output,
            "{\"balance\":-5,\"maxBalance\":9999999,\"levelsUnlocked\":1,\"unlockedSoldier\":1,"
            "\"selectedSoldier\":2147483647}\n");
  const auto loaded = SaveLoadManager::ReadFile(File());
  EXPECT_EQ(loaded.data, (GameData{-5, 9999999, 1, 1, 2147483647}));
}

TEST_F(SaveToolTest, WriteWithNoFieldsWritesTheDefaultRecord) {
  ASSERT_EQ(SaveTool({"write", File()}).exitCode, 0);
  std::ifstream in(File(), std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, GameDataMessage::Encode(GameData{}));
}

TEST_F(SaveToolTest, AWriteThatFailsExitsWithOne) {
  const ToolRun run = SaveTool({"write", (dir / "no-such-folder" / "RaceGameData").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("no-such-folder"), std::string::npos) << run.output;
}

TEST_F(SaveToolTest, ReadExitCodesTellWhatIsWrong) {
  test::NrbfBuilder other;
  other.Header().Byte(0x06).Int32(1).String("text").End();
  const std::string otherFile = (dir / "other").string();
  const std::string junkFile = (dir / "junk").string();
  std::ofstream(otherFile, std::ios::binary).write(reinterpret_cast<const char*>(other.bytes.data()),
                                                   static_cast<std::streamsize>(other.bytes.size()));
  std::ofstream(junkFile) << "not a save file";
  const std::string pipe = (dir / "pipe").string();
  // Opening a pipe for reading normally blocks until a writer appears, so the tool has to look at
  // the file type first.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string loop = (dir / "loop").string();
  std::filesystem::create_symlink(loop, loop);
  const std::string closed = (dir / "closed").string();
  std::filesystem::create_directory(closed);
  // With no permissions, looking up a name in the folder fails, and the tool has to tell this from
  // a missing file: 2 and not 1.
  std::filesystem::permissions(closed, std::filesystem::perms::none);

  std::vector<std::tuple<std::string, int, const char*>> cases = {
      {(dir / "missing").string(), 1, "no save file"},
      {dir.path().string(), 2, "is a folder, not a save file"},
      {loop, 2, "Too many levels of symbolic links"},
      {(dir / std::string(300, 'n')).string(), 2, "File name too long"},
      {junkFile, 2, "serialization header"},
      {otherFile, 3, "not a GameData"},
      {pipe, 2, "not a regular file"},  // refused at once, never waited on
  };
  if (::geteuid() != 0) cases.push_back({closed + "/RaceGameData", 2, "Permission denied"});  // root enters any folder
  for (const auto& [file, code, message] : cases) {
    const ToolRun run = SaveTool({"read", file});
    EXPECT_EQ(run.exitCode, code) << file;
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
  }
  std::filesystem::permissions(closed, std::filesystem::perms::owner_all);  // so the folder can be removed
}

TEST_F(SaveToolTest, BadArgumentsPrintTheUsage) {
  // The field cases cover an unknown name, text after the number, a value one above the largest
  // Int32 and a repeated field.
  const std::vector<std::string> cases[] = {
      {},
      {"frobnicate"},
      {"read"},
      {"read", "a", "b"},
      {"write"},
      {"write", File(), "gold=5"},
      {"write", File(), "balance=12x"},
      {"write", File(), "balance=2147483648"},
      {"write", File(), "balance=1", "balance=2"},
      {"prefs"},
  };
  for (const auto& args : cases) {
    const ToolRun run = SaveTool(args);
    EXPECT_EQ(run.exitCode, 64) << run.output;
    EXPECT_NE(run.output.find("usage: skyswing-save"), std::string::npos) << run.output;
  }
  // Arguments are checked before anything is written: balance=1 alone would be valid, but the
  // repeat after it stops the write.
  EXPECT_FALSE(Application::FileExists(File()));
}

TEST_F(SaveToolTest, PrefsPrintsEveryKeyOfTheStore) {
  // No store exists yet, which gives 1; a damaged one further down gives 2.
  EXPECT_EQ(SaveTool({"prefs", Folder()}).exitCode, 1);
  Preferences::Instance().Coins(5000);
  // Coins() has saved the five known keys; the two added here are printed with them, capitals
  // first as in byte order.
  SettingsStore::Instance().SetInt("IsFirsttime", 1);
  SettingsStore::Instance().SetString("name", "Ana");
  SettingsStore::Instance().Flush();
  const ToolRun run = SaveTool({"prefs", Folder()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output,
            "{\"IsFirsttime\":1,\"coins\":5000,\"israte\":0,\"level\":1,\"name\":\"Ana\",\"rateUs\":1,\"score\":0}\n");

  // The store is closed before its file is overwritten with text.
  Restart();
  std::ofstream(dir / SettingsStore::kFileName) << "garbage, not a database, long enough to be read as a header....";
  const ToolRun broken = SaveTool({"prefs", Folder()});
  EXPECT_EQ(broken.exitCode, 2) << broken.output;
}

TEST_F(SaveToolTest, LeaderboardListsTheReportsOldestFirst) {
  EXPECT_EQ(SaveTool({"leaderboard", Folder()}).exitCode, 1);
  EXPECT_EQ(SaveTool({"leaderboard"}).exitCode, 64);
  LocalGameServices services;
  services.ReportScore("board.main", 120, {});
  // 1 << 33 is 8589934592, which would not fit into 32 bits.
  services.ReportScore("board.main", int64_t{1} << 33, {});
  Time::BeginFrame(1.0f / 60);
  services.Update();
  const ToolRun run = SaveTool({"leaderboard", Folder()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The time differs from run to run, so each line is compared only up to that key. second is
  // where line two starts, just past the first newline.
  const size_t second = run.output.find('\n') + 1;
  EXPECT_EQ(run.output.substr(0, run.output.find("\"time\"")), "{\"leaderboard\":\"board.main\",\"score\":120,");
  EXPECT_EQ(run.output.substr(second, run.output.find("\"time\"", second) - second),
            "{\"leaderboard\":\"board.main\",\"score\":8589934592,");

  // services is still alive, so the old file is removed and the garbage becomes a new file instead
  // of being written into the old one.
  std::filesystem::remove(dir / LocalGameServices::kFileName);
  std::ofstream(dir / LocalGameServices::kFileName) << "garbage, not a database, long enough to be read as a header....";
  EXPECT_EQ(SaveTool({"leaderboard", Folder()}).exitCode, 2);
}

}  // namespace
}  // namespace sky
