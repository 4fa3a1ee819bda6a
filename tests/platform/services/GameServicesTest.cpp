// The desktop game services: reports land in the leaderboard table and are answered on a
// later frame; the sign-in state and a forced failure come from the settings store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "TempDir.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/GameServices.h"
#include "platform/services/GameServicesModule.h"
#include "platform/services/LocalGameServices.h"

namespace sky {
namespace {

// Gives each test its own data folder and a clock at its start, so reports and settings from one
// test cannot reach the next.
class LocalGameServicesTest : public ::testing::Test {
 protected:
  LocalGameServicesTest() {
    // The store is a shared instance, so it is closed before the path changes; the next Instance()
    // call then works in the new folder.
    SettingsStore::CloseInstance();
    Application::SetPersistentDataPath(dir.path().string());
    Time::Reset();
  }
  ~LocalGameServicesTest() override {
    // A destructor body runs before the members go, so the store is closed while dir still exists.
    SettingsStore::CloseInstance();
    Application::ResetPersistentDataPath();
  }
  // One frame as the engine runs it: the clock moves on, then the module's hook.
  void Frame() {
    // The order matters: an answer waits for a later frame, so PollEvents has to see a clock that
    // has already moved on.
    Time::BeginFrame(1.0f / 60);
    module.PollEvents();
  }

  test::TempDir dir;
  GameServicesModule module;
};

TEST_F(LocalGameServicesTest, SignedInUnlessTheSettingSaysOtherwise) {
  LocalGameServices services;
  EXPECT_TRUE(services.IsSignedIn());
  // Before this line the key has no value, and a missing key counts as signed in; only the stored
  // 0 turns it off.
  SettingsStore::Instance().SetInt(LocalGameServices::kSignedInKey, 0);
  EXPECT_FALSE(services.IsSignedIn());
  SettingsStore::Instance().SetInt(LocalGameServices::kSignedInKey, 1);
  EXPECT_TRUE(services.IsSignedIn());
}

TEST_F(LocalGameServicesTest, AReportIsAnsweredOnTheNextFrameAndKeptInTheTable) {
  std::optional<bool> answer;
  GameServices::Current().ReportScore("board.main", 4200, [&](bool ok) { answer = ok; });
  EXPECT_FALSE(answer.has_value()) << "answered inside the call that asked";
  // Polled without BeginFrame, so the clock still shows the frame in which the report was made and
  // the answer is held back.
  module.PollEvents();  // same frame: not yet
  EXPECT_FALSE(answer.has_value());
  Frame();
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer);

  // Reads the table back from the folder alone, without going through the service that wrote it.
  const auto listing = LocalGameServices::ReadReports(dir.path().string());
  EXPECT_TRUE(listing.found);
  EXPECT_EQ(listing.error, "");
  ASSERT_EQ(listing.reports.size(), 1u);
  EXPECT_EQ(listing.reports[0].leaderboard, "board.main");
  EXPECT_EQ(listing.reports[0].score, 4200);
  EXPECT_EQ(listing.reports[0].time.size(), 20u) << listing.reports[0].time;  // YYYY-MM-DDTHH:MM:SSZ
}

TEST_F(LocalGameServicesTest, ReportsAreKeptInOrderWithScoresPastThirtyTwoBits) {
  std::vector<bool> answers;
  GameServices::Current().ReportScore("a", 1, [&](bool ok) { answers.push_back(ok); });
  // 1 << 40 is 1099511627776; cut to 32 bits it would come back as 0, which the score check below
  // would catch.
  GameServices::Current().ReportScore("b", int64_t{1} << 40, [&](bool ok) { answers.push_back(ok); });
  Frame();
  // One frame answers every waiting report, in the order they were made.
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  const auto listing = LocalGameServices::ReadReports(dir.path().string());
  ASSERT_EQ(listing.reports.size(), 2u);
  EXPECT_EQ(listing.reports[0].leaderboard, "a");
  EXPECT_EQ(listing.reports[1].score, int64_t{1} << 40);
}

TEST_F(LocalGameServicesTest, AForcedFailureAnswersFalseAndStoresNothing) {
  SettingsStore::Instance().SetInt(LocalGameServices::kFailReportsKey, 1);
  std::optional<bool> answer;
  LogCapture log;
  // Even a forced failure goes through the queue: the callback gets its false from Frame(), as a
  // success would get its true.
  GameServices::Current().ReportScore("board.main", 10, [&](bool ok) { answer = ok; });
  Frame();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(LocalGameServices::ReadReports(dir.path().string()).reports.empty());
}

TEST_F(LocalGameServicesTest, AnUnwritableTableAnswersFalse) {
  // A folder where the table's file should be: nothing can be written there.
  std::filesystem::create_directory(dir.path() / LocalGameServices::kFileName);
  std::optional<bool> answer;
  LogCapture log;
  GameServices::Current().ReportScore("board.main", 10, [&](bool ok) { answer = ok; });
  Frame();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  const auto listing = LocalGameServices::ReadReports(dir.path().string());
  EXPECT_NE(listing.error, "") << "a folder in place of the table is reported, not read as empty";
}

// A missing table is a normal result: found is false and error stays empty, unlike the damaged
// file in the next test, which has found true and an error.
TEST_F(LocalGameServicesTest, ReadingAFolderWithoutReportsFindsNothing) {
  const auto listing = LocalGameServices::ReadReports(dir.path().string());
  EXPECT_FALSE(listing.found);
  EXPECT_EQ(listing.error, "");
  EXPECT_TRUE(listing.reports.empty());
}

TEST_F(LocalGameServicesTest, ReadingAFileThatIsNoDatabaseIsAnError) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // ReadReports opens it.
  std::ofstream(dir.path() / LocalGameServices::kFileName) << "not a database at all, just some text";
  const auto listing = LocalGameServices::ReadReports(dir.path().string());
  EXPECT_TRUE(listing.found);
  EXPECT_NE(listing.error, "");
}

TEST_F(LocalGameServicesTest, ACallbackMayAskAgainAndIsAnsweredAFrameLater) {
  int answers = 0;
  // The inner report is added while the outer one is being answered. It must wait for the next
  // frame: the count is 1 after the first Frame() and 2 after the second. Were it answered in the
  // same pass, the first check would already see 2.
  GameServices::Current().ReportScore("a", 1, [&](bool) {
    ++answers;
    GameServices::Current().ReportScore("a", 2, [&](bool) { ++answers; });
  });
  Frame();
  EXPECT_EQ(answers, 1);
  Frame();
  EXPECT_EQ(answers, 2);
}

}  // namespace
}  // namespace sky
