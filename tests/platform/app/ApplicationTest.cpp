#include "platform/app/Application.h"

#include "TempDir.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace sky {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that did not exist is removed again and not set to an empty string, which a
    // program could tell apart from an absent one.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  // The destructor also runs when an assertion ends a test early, so a forced platform or headless
  // mode cannot leak into the next test.
  ~ApplicationTest() override {
    Application::ResetPersistentDataPath();
    Application::SetHeadless(false);
    Application::SetNetworkReachableOverride(std::nullopt);
    Application::SetPlatform(RuntimePlatform::Editor);
    Application::SetTargetFrameRate(Application::kDefaultFrameRate);
    Application::ClearQuitRequest();
  }
  test::TempDir dir;
};

TEST_F(ApplicationTest, DataFolderFollowsXdgAndIsCreatedOnDemand) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    EXPECT_EQ(Application::PersistentDataPath(), (dir / "xdg" / "skyswing").string());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "skyswing"));
  }
  // The inner scope above has ended, so its XDG_DATA_HOME is already restored. Here the variable
  // holds a relative path, which must be ignored in favour of .local/share under HOME.
  ScopedEnv home("HOME", (dir / "home").string());
  ScopedEnv relative("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(Application::PersistentDataPath(), (dir / "home" / ".local/share/skyswing").string());

  // An explicit path wins over both variables, which are still set here. Neither run nor run/data
  // exists yet, so the parent folder has to be created as well.
  Application::SetPersistentDataPath((dir / "run" / "data").string());
  EXPECT_EQ(Application::PersistentDataPath(), (dir / "run" / "data").string());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "run" / "data"));
}

TEST_F(ApplicationTest, PlainSettingsKeepWhatWasSet) {
  EXPECT_EQ(Application::Identifier(), "com.skyswing.game");
  EXPECT_EQ(Application::Platform(), RuntimePlatform::Editor);
  Application::SetPlatform(RuntimePlatform::Android);
  EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
  EXPECT_EQ(Application::TargetFrameRate(), Application::kDefaultFrameRate);
  Application::SetTargetFrameRate(30);
  EXPECT_EQ(Application::TargetFrameRate(), 30);
  EXPECT_FALSE(Application::QuitRequested());
  // Quit only raises a flag that the caller reads, so the test process carries on; the fixture
  // clears the flag.
  Application::Quit();
  EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(ApplicationTest, NetworkReachabilityCanBeForced) {
  (void)Application::NetworkReachable();  // the real answer depends on the machine
  // Both values are forced in turn, so whatever the machine's real state is, one of them must
  // override it.
  Application::SetNetworkReachableOverride(false);
  EXPECT_FALSE(Application::NetworkReachable());
  Application::SetNetworkReachableOverride(true);
  EXPECT_TRUE(Application::NetworkReachable());
}

TEST_F(ApplicationTest, TheTimeSinceTheProcessStartedGrowsWithTheClock) {
  const double first = Application::SecondsSinceProcessStart();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const double later = Application::SecondsSinceProcessStart();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 600) << "a test process is minutes old at most";
  // The sleep is 0.06 s, and the limit of 0.04 leaves room for a coarse clock. There is no upper
  // limit, since a busy machine may sleep longer.
  EXPECT_GT(later - first, 0.04);
}

TEST_F(ApplicationTest, FileExistsIsTrueOnlyForFiles) {
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is looked up.
  std::ofstream(dir / "file") << "x";
  EXPECT_TRUE(Application::FileExists((dir / "file").string()));
  EXPECT_FALSE(Application::FileExists(dir.path().string()));
  EXPECT_FALSE(Application::FileExists((dir / "missing").string()));
}

TEST_F(ApplicationTest, OnlyWebMailAndStoreLinksAreOpened) {
  struct Case {
    const char* url;
    bool opens;
  };
  // Upper-case schemes count as the same scheme. The refused links include other schemes, a web
  // link without its two slashes, a scheme with nothing after it, a line break inside the link, a
  // leading dash that a program could take for an option, a plain path and the empty string.
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:support@example.com?subject=Hello", true},
      {"market://details?id=com.skyswing.game", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"https:example.com", false},
      {"http:", false},
      {"mailto:", false},
      {"https://example.com/\nsecond line", false},
      {"-https://example.com", false},
      {"/usr/bin/true", false},
      {"", false},
  };
  // In headless mode an accepted link is only logged, so the test starts no browser.
  Application::SetHeadless(true);
  for (const Case& c : cases) {
    // A new capture for each link keeps an earlier link's message from satisfying this check.
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    EXPECT_TRUE(log.Contains(c.opens ? "open link (headless" : "refused to open link")) << c.url;
  }
}

TEST_F(ApplicationTest, ALinkIsHandedToXdgOpenAsOneArgumentWithoutAShell) {
  std::filesystem::create_directory(dir / "bin");
  const auto opener = dir / "bin" / "xdg-open";
  // The script writes the argument count and the first argument to a temporary name and then
  // renames it. The test waits for the final name, so it cannot read a half-written file.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/opened.tmp\"\n"
                           "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // The script's folder comes first so that it is found before a real xdg-open; the system folders
  // stay on the path because the script needs sh, dirname and mv.
  ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");

  // The space, the semicolon, the quotes and the two command substitutions would each be split or
  // run by a shell. The expected record is the count 1 followed by this exact text.
  const std::string url = "https://example.com/a b?q=$(touch pwned);x=`id`&y='1'";
  ASSERT_TRUE(Application::OpenURL(url));
  const auto opened = dir / "bin" / "opened";
  // The opener runs as a separate process, so the test polls for up to 500 times 10 ms, which is 5
  // s. If the file never appears, the text read below is empty and the comparison fails.
  for (int i = 0; i < 500 && !std::filesystem::exists(opened); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(opened);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(dir / "bin" / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
}  // namespace sky
