// The pieces a level template carries besides the mission objects: the tutorial's controls,
// the mission dialog that closes itself, and a cut-scene that finds the scene's minimap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "LevelFlowWorld.h"
#include "missions/GameTutorial.h"
#include "missions/HandleCutscene.h"
#include "missions/MissionDialog.h"
#include "platform/input/Input.h"
#include "platform/ui/InterfaceGroup.h"

namespace skyswing::test {
namespace {

// Level 1: three messages dismissed by walking, the jump button and the hit button.
// Level 2: a mission dialog and a cut-scene without a minimap of its own.
constexpr const char* kObjects = R"(
  {"name": "Spawn"},
  {"name": "Level 1", "active": false, "children": [
    {"name": "Tutorial", "components": [
      {"type": "GameTutorial", "fields": {"MsgPanel": {"object": "Level 1/Tutorial/Panel"},
        "Instruction": [{"object": "Level 1/Tutorial/Walk"}, {"object": "Level 1/Tutorial/Jump"},
                        {"object": "Level 1/Tutorial/Hit"}]}},
      {"type": "TutorialControls", "fields": {"tutorial": {"object": "Level 1/Tutorial", "component": "GameTutorial"},
        "steps": [{"axis": "Vertical"}, {"button": "Jump"}, {"button": "Fire1"}]}}],
     "children": [{"name": "Panel", "active": false}, {"name": "Walk", "active": false},
                  {"name": "Jump", "active": false}, {"name": "Hit", "active": false}]}]},
  {"name": "Level 2", "active": false, "children": [
    {"name": "Dialog", "active": false, "components": [{"type": "MissionDialog"}]},
    {"name": "Cutscene", "active": false, "components": [{"type": "HandleCutscene"}]}]},
  {"name": "HUD Minimap", "children": [{"name": "Minimap", "components": [{"type": "InterfaceGroup"}, {"type": "Minimap"}]}]})";
// The tutorial level has Objective 0, so the level check after the last message wins it without
// any other task.
constexpr const char* kLevels = R"([
  {"LevelObject": {"object": "Level 1"}, "SpawnPoint": {"object": "Spawn"}, "Objective": 0, "Instruction": "Learn"},
  {"LevelObject": {"object": "Level 2"}, "SpawnPoint": {"object": "Spawn"}, "Objective": 1, "Instruction": "Rescue"}])";

// Puts scripted input in front of the level pieces. The script is reached through a static call
// and not through this engine, so the destructor lets go of everything a test may still hold.
class LevelPiecesTest : public LevelFlowTest {
 protected:
  LevelPiecesTest() { world.engine().AddModule(std::make_unique<sky::Input>()); }
  ~LevelPiecesTest() override { sky::Input::Script().ReleaseAll(); }
  void Start(int level) {
    GameManager::Instance().CurrentLevel = level;
    GameManager::Instance().SessionStatus = 1;
    Build(kObjects, kLevels);
    // Two frames: the level starts in the first, and the objects it switched on get the second.
    world.Frames(2);
  }
  GameTutorial* Tutorial() { return Find("Level 1/Tutorial")->GetComponent<GameTutorial>(); }
  // One frame with the action held, then one with it let go.
  void Do(const char* button, const char* axis) {
    // Either argument may be null, which leaves that kind of input untouched.
    if (button) sky::Input::Script().SetButton(button, true);
    if (axis) sky::Input::Script().SetAxis(axis, 1);
    world.Frames(1);
    sky::Input::Script().ReleaseAll();
    world.Frames(1);
  }
};

TEST_F(LevelPiecesTest, EachMessageIsDismissedByItsOwnActionOnly) {
  Start(1);
  // The briefing must be closed first, since an open panel of the level blocks dismissals.
  manager->HideInstruction();
  struct Step {
    const char* button;
    const char* axis;
    int dismissedNext;  // the message waiting after the action (1-based)
    const char* shown;  // the message on screen after the gap
  };
  // The steps build on each other. Wrong actions are tried before the right one for messages 1 and
  // 2, and must leave both the counter and the visible message alone.
  const Step steps[] = {
      {"Jump", nullptr, 1, "Level 1/Tutorial/Walk"},     // not the walk
      {nullptr, "Horizontal", 1, "Level 1/Tutorial/Walk"},  // another axis
      {nullptr, "Vertical", 2, "Level 1/Tutorial/Jump"},
      {"Fire1", nullptr, 2, "Level 1/Tutorial/Jump"},    // the third message's action first
      {"Jump", nullptr, 3, "Level 1/Tutorial/Hit"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shown);
    Do(s.button, s.axis);
    EXPECT_EQ(Tutorial()->nextDismissal(), s.dismissedNext);
    // Outlasts the one-second gap between a dismissal and the next message. After a wrong action
    // the same time passes and the old message must still be there.
    Run(1.05f);
    EXPECT_TRUE(Active(s.shown));
  }
  EXPECT_EQ(sky::Time::timeScale(), 0) << "the third message froze the game";
  // Fire1 was also pressed while message 2 was waiting. That press was not kept for later, so
  // message 3 needs this new one.
  Do("Fire1", nullptr);
  EXPECT_EQ(sky::Time::timeScale(), 1);
  Run(1.05f);
  EXPECT_TRUE(Find("GameController/Level Sounds/Jingle")->GetComponent<sky::AudioSource>()->isPlaying())
      << "the last dismissal ends the tutorial with the level check";
}

TEST_F(LevelPiecesTest, NothingIsDismissedWhileAPanelOfTheLevelIsUp) {
  Start(1);
  struct Case {
    const char* what;
    std::function<void(LevelManager&)> open;
    std::function<void(LevelManager&)> close;
  };
  // The briefing has to be the first case: it is already up from Start, so its open step does
  // nothing. The exit question is switched on directly, without a pause call, so the block must
  // follow from the panel being shown and not just from a frozen game.
  const Case cases[] = {
      {"the briefing", [](LevelManager&) {}, [](LevelManager& m) { m.HideInstruction(); }},
      {"the pause panel", [](LevelManager& m) { m.PauseGame(); }, [](LevelManager& m) { m.ResumeGame(); }},
      {"the exit question", [](LevelManager& m) { m.Game_Elements.GameExit->SetActive(true); },
       [](LevelManager& m) { m.Game_Elements.GameExit->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open(*manager);
    Do(nullptr, "Vertical");
    EXPECT_EQ(Tutorial()->nextDismissal(), 1);
    EXPECT_TRUE(Active("Level 1/Tutorial/Walk"));
    c.close(*manager);
  }
  // The same walk that was ignored in each case above now moves the counter from 1 to 2, which
  // shows that the panels were what held it back.
  Do(nullptr, "Vertical");
  EXPECT_EQ(Tutorial()->nextDismissal(), 2) << "with every panel closed the walk counts";
}

TEST_F(LevelPiecesTest, TheMissionDialogClosesItselfAndLetsTheGameRun) {
  Start(2);
  manager->HideInstruction();
  sky::SceneObject* dialog = Find("Level 2/Dialog");
  dialog->SetActive(true);
  sky::Time::SetTimeScale(0);  // as the guard's fall shows it
  // Close has to do three things: hide the dialog, set the time scale back to 1 and leave the
  // sound running.
  dialog->GetComponent<MissionDialog>()->Close();
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(sky::Time::timeScale(), 1);
  EXPECT_FALSE(sky::AudioListener::pause());
}

TEST_F(LevelPiecesTest, ACutsceneWithoutItsOwnMinimapFadesTheScenes) {
  Start(2);
  manager->HideInstruction();
  auto* group = Find("HUD Minimap/Minimap")->GetComponent<sky::InterfaceGroup>();
  // Makes sure the minimap is fully visible beforehand, so the 0 below can only come from the
  // cut-scene.
  ASSERT_EQ(group->alpha, 1);
  // This cut-scene has no minimap field set and must find the scene's own. No frame runs before
  // the check, so the fade has to happen during activation.
  Find("Level 2/Cutscene")->SetActive(true);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_TRUE(Active("HUD Minimap/Minimap")) << "faded, not switched off";
}

}  // namespace
}  // namespace skyswing::test
