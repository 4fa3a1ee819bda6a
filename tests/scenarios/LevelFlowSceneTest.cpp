// The level-flow test scene played through the real start-up, input timeline and panels:
// taps close the briefing, the hero walks to the informant, a tap closes the dialogue,
// the level is won and the next-level button leads to the suit showroom.
#include <gtest/gtest.h>

#include "GameStartup.h"
#include "TempDir.h"
#include "missions/GameManager.h"
#include "persistence/Preferences.h"
#include "platform/app/SettingsStore.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Content.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"

namespace {

TEST(LevelFlowScene, TheTimedLevelIsWonAtTheInformantAndNextLevelOpensTheShowroom) {
  sky::test::TempDir tmp;
  sky::Preferences::DiscardInstance();
  sky::SettingsStore::CloseInstance();
  skyswing::GameManager::Instance() = skyswing::GameManager{};
  ASSERT_TRUE(skyswing::LoadProject());
  sky::Content::SetRoot(SKY_TEST_CONTENT_DIR);
  skyswing::RegisterAllComponents();
  sky::RunnerOptions o;
  o.headless = true;
  o.phone = true;  // taps on the panels' buttons
  o.scene = "LevelFlowTest";
  o.level = 1;
  o.frames = 900;
  o.inputTimeline = "timelines/level_flow_informant.json";
  o.dataDir = (tmp / "data").string();
  skyswing::ApplyPlatformOptions(o);
  {
    sky::Engine engine;
    ASSERT_TRUE(engine.scenes().LoadBuildList("scenes/build.json"));
    sky::Status modules = skyswing::AddEngineModules(engine, o);
    ASSERT_TRUE(modules) << modules.error();
    sky::HeadlessRunner runner(engine, o, skyswing::MakeRunnerHooks(engine));
    ASSERT_EQ(runner.Run(), 0) << runner.error();
    EXPECT_EQ(engine.scene().name(), "BusSelection");
  }
  EXPECT_EQ(skyswing::GameManager::Instance().CurrentLevel, 2);
  EXPECT_EQ(skyswing::GameManager::Instance().SessionStatus, 1);
  EXPECT_EQ(sky::Preferences::Instance().Level(), 2) << "winning the reached level opened the next";
  skyswing::Shutdown();
  sky::Preferences::DiscardInstance();
  skyswing::GameManager::Instance() = skyswing::GameManager{};
  sky::Time::SetTimeScale(1);
}

}  // namespace
