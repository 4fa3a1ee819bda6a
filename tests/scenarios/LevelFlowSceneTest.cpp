// The level-flow test scene played through the real start-up, input timeline and panels:
// taps close the briefing, the hero walks to the informant, a tap closes the dialogue,
// the level is won and the next-level button leads to the suit showroom.
#include <gtest/gtest.h>

#include <fstream>

#include "GameStartup.h"
#include "HeadlessGame.h"
#include "TempDir.h"
#include "missions/GameManager.h"
#include "missions/LevelManager.h"
#include "persistence/Preferences.h"
#include "platform/app/SettingsStore.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Content.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

TEST(LevelFlowScene, TheTimedLevelIsWonAtTheInformantAndNextLevelOpensTheShowroom) {
  sky::test::TempDir tmp;
  sky::Preferences::DiscardInstance();
  sky::SettingsStore::CloseInstance();
  skyswing::GameManager::Instance() = skyswing::GameManager{};
  sky::RunnerOptions o;
  o.phone = true;  // taps on the panels' buttons
  o.scene = "LevelFlowTest";
  o.level = 1;
  o.frames = 900;
  o.inputTimeline = "timelines/level_flow_informant.json";
  o.dataDir = (tmp / "data").string();
  const skyswing::test::HeadlessRun run = skyswing::test::RunHeadless(o);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.sceneName, "BusSelection");
  EXPECT_EQ(skyswing::GameManager::Instance().CurrentLevel, 2);
  EXPECT_EQ(skyswing::GameManager::Instance().SessionStatus, 1);
  EXPECT_EQ(sky::Preferences::Instance().Level(), 2) << "winning the reached level opened the next";
  skyswing::Shutdown();
  sky::Preferences::DiscardInstance();
  skyswing::GameManager::Instance() = skyswing::GameManager{};
  sky::Time::SetTimeScale(1);
}

// The prison level's guard belongs to no gang: the hero walking up to it starts a fight,
// never the interrogation dialogue, whose closing would count the level's one objective
// before the guard is beaten and the locks are broken.
TEST(LevelFlowScene, WalkingUpToThePrisonGuardOpensNoInterrogation) {
  sky::test::TempDir tmp;
  sky::Preferences::DiscardInstance();
  sky::SettingsStore::CloseInstance();
  skyswing::GameManager::Instance() = skyswing::GameManager{};
  ASSERT_TRUE(skyswing::LoadProject());
  sky::Content::SetRoot(SKY_TEST_CONTENT_DIR);
  skyswing::RegisterAllComponents();
  const std::string timeline = (tmp / "close_briefing.json").string();
  // Close the briefing, then walk up the street until the guard sees the hero and comes.
  std::ofstream(timeline) << R"({"events": [
    {"frame": 3, "touch": "begin", "id": 0, "position": [640, 220]},
    {"frame": 4, "touch": "end", "id": 0, "position": [640, 220]},
    {"frame": 10, "axis": "Vertical", "value": 1}, {"frame": 560, "axis": "Vertical", "value": 0}]})";
  sky::RunnerOptions o;
  o.headless = true;
  o.phone = true;
  o.scene = "LevelFlowTest";
  o.level = 3;
  o.frames = 800;
  o.inputTimeline = timeline;
  o.dataDir = (tmp / "data").string();
  skyswing::ApplyPlatformOptions(o);
  {
    sky::Engine engine;
    ASSERT_TRUE(engine.scenes().LoadBuildList("scenes/build.json"));
    sky::Status modules = skyswing::AddEngineModules(engine, o);
    ASSERT_TRUE(modules) << modules.error();
    sky::HeadlessRunner runner(engine, o, skyswing::MakeRunnerHooks(engine));
    ASSERT_EQ(runner.Run(), 0) << runner.error();
    skyswing::LevelManager* level = skyswing::LevelManager::Instance.get();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->Game_Elements.DialoguePanel);
    EXPECT_FALSE(level->Game_Elements.DialoguePanel->activeSelf()) << "the guard was questioned";
    EXPECT_EQ(level->Objectives, 1);
    EXPECT_EQ(sky::Time::timeScale(), 1) << "nothing froze the fight";
  }
  skyswing::Shutdown();
  sky::Preferences::DiscardInstance();
  skyswing::GameManager::Instance() = skyswing::GameManager{};
  sky::Time::SetTimeScale(1);
}

}  // namespace
