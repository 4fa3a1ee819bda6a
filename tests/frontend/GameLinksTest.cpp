// The links of the build: every one the front end opens is one the platform will open.
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "frontend/GameLinks.h"
#include "platform/app/Application.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace skyswing::test {
namespace {

// The content root is set before the read so that kFile comes from the test content. Two fields
// are not links by themselves: storeDetails is a prefix that needs the application identifier, and
// supportAddress becomes a link only behind mailto.
TEST(GameLinksTest, EveryLinkOfTheBuildCanBeOpened) {
  sky::Content::SetRoot(SKY_TEST_CONTENT_DIR);
  const GameLinks links = GameLinks::Read(GameLinks::kFile);
  for (const std::string& link : {links.moreGames, links.privacyPolicy, links.terms,
                                  links.storeDetails + std::string(sky::Application::Identifier()),
                                  "mailto:" + links.supportAddress + "?subject=&body="})
    EXPECT_TRUE(sky::Application::IsOpenableURL(link)) << link;
}

TEST(GameLinksTest, AMissingOrWrongFieldIsNamedAndLeavesThatLinkEmpty) {
  sky::test::TempDir dir;
  const std::string file = (dir.path() / "links.json").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Read opens the file. privacyPolicy has the wrong type and supportAddress is absent; both must
  // read as empty without costing moreGames its value.
  std::ofstream(file) << R"({"moreGames": "https://a.example.com", "privacyPolicy": 3, "terms": "https://t.example.com",
                            "storeDetails": "market://details?id="})";
  sky::LogCapture log;
  const GameLinks links = GameLinks::Read(file);
  EXPECT_EQ(links.moreGames, "https://a.example.com");
  EXPECT_EQ(links.privacyPolicy, "");
  EXPECT_EQ(links.supportAddress, "");
  EXPECT_TRUE(log.Contains(file + ": field \"privacyPolicy\""));
  EXPECT_TRUE(log.Contains(file + ": field \"supportAddress\""));
}

// A failed read still returns a GameLinks, with its terms left empty, and the log names the path.
TEST(GameLinksTest, AnUnreadableFileIsLogged) {
  sky::LogCapture log;
  const GameLinks links = GameLinks::Read("/nonexistent/links.json");
  EXPECT_EQ(links.terms, "");
  EXPECT_TRUE(log.Contains("/nonexistent/links.json"));
}

}  // namespace
}  // namespace skyswing::test
