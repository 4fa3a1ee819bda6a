// The build list and scene changes, at once and in the background.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "TestComponents.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

using test::Calls;
using Strings = std::vector<std::string>;

struct Watcher : Component {
  bool resumed = false;
  Routine Watch(std::shared_ptr<SceneLoadOperation> op) {
    co_await WaitForLoad(op);
    resumed = true;
  }
  static void Describe(ComponentType<Watcher>&) {}
};

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterTestComponents();
    Content::SetRoot(SKY_TEST_DATA_DIR);
    ASSERT_TRUE(world.engine().scenes().LoadBuildList("scenes/build.json"));
    ASSERT_TRUE(world.engine().scenes().LoadNow(0));
    Calls().clear();
  }
  void TearDown() override { Content::SetRoot(SKY_TEST_CONTENT_DIR); }
  // Runs frames until the operation has parsed its file (progress 0.9).
  void WaitUntilParsed(const SceneLoadOperation& op) {
    for (int i = 0; i < 500 && op.progress() < 0.9f; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      world.Frames(1);
    }
  }
  test::EngineFixture world;
};

TEST_F(SceneManagerTest, LoadAtOnceReplacesTheSceneAtTheEndOfTheFrame) {
  SceneManager::LoadScene(1);
  EXPECT_EQ(world.scene().name(), "First");
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "Second");
  EXPECT_EQ(world.scene().buildIndex(), 1);
  // The old scene ends before the new one's components are created.
  const Strings tail(Calls().end() - 4, Calls().end());
  EXPECT_EQ(tail, (Strings{"one:deactivate", "one:destroyed", "two:create", "two:activate"}));
}

TEST_F(SceneManagerTest, LoadByNameAndUnknownScenesAreRefused) {
  LogCapture log;
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(7);
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "First");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "build index 7"));
  SceneManager::LoadScene("Second");
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "Second");
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsAtNinetyPercentUntilActivation) {
  auto op = SceneManager::LoadSceneAsync("Second");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  WaitUntilParsed(*op);
  world.Frames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(world.scene().name(), "First");
  op->allowSceneActivation = true;
  world.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world.scene().name(), "Second");
}

TEST_F(SceneManagerTest, RoutineWaitsForABackgroundLoad) {
  // The watcher lives on an object that survives only in this scene; the wait itself is
  // what is checked: it does not resume while the load is held.
  auto* w = world.Create("W")->AddComponent<Watcher>();
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  w->StartRoutine(w->Watch(op));
  WaitUntilParsed(*op);
  world.Frames(3);
  EXPECT_FALSE(w->resumed);
}

}  // namespace
}  // namespace sky
