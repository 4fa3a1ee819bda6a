// The level select: locks by progress, starting a level behind the loading screen, the
// bar, and the ways back.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "frontend/LevelSelect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace skyswing::test {
namespace {

// Builds a small level-select scene in Levels, lets LevelSelect work on it for some frames, and
// reads back the buttons, the bar, the loading screen and the current scene. What the component
// depends on, such as the stored level, Locked or the platform, is set before the first frame,
// because the results are read right after it. The level, the session status, the platform and the
// quit request live in process-wide objects, so cases set them anew or clear them.
class LevelSelectTest : public ::testing::Test {
 protected:
  DataFolder data;
};

struct Levels : FrontendWorld {
  explicit Levels(int buttons = 5) : FrontendWorld(3) {
    // The loading screen starts hidden and the bar is its child, so the bar comes into view with
    // it.
    loadScreen = Create("Load Screen");
    loadScreen->SetActive(false);
    bar = Create("Bar", loadScreen)->AddComponent<sky::Slider>();
    select = Create("Level Select")->AddComponent<LevelSelect>();
    select->Load_Screen = loadScreen;
    select->FillBar = bar;
    for (int i = 0; i < buttons; ++i) {
      auto* b = Create("Level " + std::to_string(i + 1))->AddComponent<sky::Button>();
      // Starts off, so a button that is live after a frame was switched on by LevelSelect.
      b->interactable = false;
      select->LevelButtons.push_back(b);
    }
  }
  std::vector<bool> Live() const {
    std::vector<bool> live;
    for (const auto& b : select->LevelButtons) live.push_back(b->interactable);
    return live;
  }
  sky::SceneObject* loadScreen;
  sky::Slider* bar;
  LevelSelect* select;
};

TEST_F(LevelSelectTest, LevelsBeyondTheReachedOneAreLockedOnlyWhenLockedIsSet) {
  struct Case {
    int reached;  // Level of the preferences
    bool locked;
    std::vector<bool> live;
  };
  // With five buttons, level 3 leaves the first three live. Level 9 is past the last button and
  // simply leaves all five live. The last case keeps level 1 but clears the lock, so progress no
  // longer counts.
  const Case cases[] = {
      {1, true, {true, false, false, false, false}},
      {3, true, {true, true, true, false, false}},
      {5, true, {true, true, true, true, true}},
      {9, true, {true, true, true, true, true}},
      {1, false, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Level " << c.reached << (c.locked ? " locked" : " unlocked"));
    DataFolder fresh;
    sky::Preferences::Instance().Level(c.reached);
    Levels world;
    world.select->Locked = c.locked;
    // A value other than zero, so that the zero read after the frame proves a reset.
    world.bar->SetValue(0.7f);
    world.Frames(1);
    EXPECT_EQ(world.Live(), c.live);
    EXPECT_FLOAT_EQ(world.bar->value(), 0);
  }
}

TEST_F(LevelSelectTest, ALevelShowsTheLoadingScreenAtOnceAndLoadsItsSceneFiveSecondsLater) {
  struct Case {
    bool indoor;
    const char* sceneName;
  };
  for (const Case& c : {Case{false, "MyGamePlay"}, Case{true, "IndoorScene"}}) {
    SCOPED_TRACE(c.sceneName);
    Levels world;
    world.Frames(1);
    c.indoor ? world.select->PlayLevelIndoor(4) : world.select->PlayLevel(4);
    EXPECT_TRUE(world.loadScreen->activeSelf());
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 4);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    // 4.9 s and then 0.2 s more bracket the five-second wait. Just before its end the scene is
    // still index 3 and no load has begun, so the wait comes before the load and not during it.
    world.RunFor(4.9f);
    ASSERT_EQ(world.sceneIndex(), 3);
    EXPECT_FALSE(world.select->loading());
    EXPECT_FLOAT_EQ(world.bar->value(), 0);
    world.RunFor(0.2f);
    EXPECT_EQ(world.sceneName(), c.sceneName);
  }
}

TEST_F(LevelSelectTest, TheBarFollowsTheLoadAndShowsFullFromNineTenths) {
  struct Case {
    float progress;
    float bar;
  };
  Levels world;
  // 0.89 and 0.9 lie on the two sides of the threshold: the first is shown as it is, the second as
  // a full bar.
  for (const Case& c : {Case{0, 0}, Case{0.3f, 0.3f}, Case{0.89f, 0.89f}, Case{0.9f, 1}, Case{1, 1}}) {
    world.select->ShowLoadProgress(c.progress);
    EXPECT_FLOAT_EQ(world.bar->value(), c.bar) << c.progress;
  }
}

TEST_F(LevelSelectTest, BackGoesOneIndexDownAndTheBackKeyToTheMenuOnAndroid) {
  struct Case {
    const char* name;
    sky::RuntimePlatform platform;
    bool backButton;  // else the back key
    int sceneAfter;
  };
  const Case cases[] = {
      {"BackBtn", sky::RuntimePlatform::Editor, true, 2},
      {"back key on Android", sky::RuntimePlatform::Android, false, 1},
      {"back key in the editor", sky::RuntimePlatform::Editor, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Levels world;
    // Set in each case, so the Android of one case does not carry over into the editor case after
    // it.
    sky::Application::SetPlatform(c.platform);
    world.Frames(1);
    if (c.backButton) {
      world.select->BackBtn();
      world.Frames(1);
    } else {
      world.PressBack();
    }
    EXPECT_EQ(world.sceneIndex(), c.sceneAfter);
  }
}

TEST_F(LevelSelectTest, QuitAsksTheApplicationToStop) {
  Levels world;
  world.select->GameQuit();
  EXPECT_TRUE(sky::Application::QuitRequested());
  // The request belongs to the application and not to this world, so it would outlast the test.
  sky::Application::ClearQuitRequest();
}

}  // namespace
}  // namespace skyswing::test
