// The game's ten levels as a player reaches them: a suit picked in the showroom is the one
// the hero wears at level 1's spawn; every button of the level select opens a mission that
// starts cleanly; the tutorial is won by doing what its messages ask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayedGame.h"
#include "TempDir.h"
#include "camera/Pointer.h"
#include "character/HeroModel.h"
#include "character/HeroSuit.h"
#include "combat/Health.h"
#include "frontend/BusSelection.h"
#include "missions/DetectTrigger.h"
#include "missions/EnemyPoint.h"
#include "missions/GameManager.h"
#include "missions/LevelManager.h"
#include "persistence/Preferences.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"

namespace {

using Game = skyswing::test::PlayedGame;
using skyswing::LevelManager;

constexpr int kSuits = 5;
constexpr float kLoadWait = 5.1f;  // s: the level select's loading screen before the load

class LevelsTest : public ::testing::Test {
 protected:
  ~LevelsTest() override {
    sky::Input::Script().ReleaseAll();
    sky::Time::SetTimeScale(1);
  }
  std::string Data() const { return (tmp.path() / "data").string(); }
  static LevelManager& Manager() {
    LevelManager* m = LevelManager::Instance.get();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  static bool Shown(const sky::Handle<sky::SceneObject>& panel) { return panel && panel->activeInHierarchy(); }
  sky::test::TempDir tmp;
};

TEST_F(LevelsTest, TheSuitPickedInTheShowroomIsWornFromTheFirstLevelsSpawn) {
  Game game(Data());
  game.RunFor(0.2f);
  game.Click("Start Screen/Tap To Play");
  game.Click("Menu/Play");
  game.Click("Showroom UI/Right");
  game.Click("Showroom UI/Right");
  game.Click("Showroom UI/Buy");  // 3000 of the 5000 coins
  const auto* shown = game.Object("Suit 3/Model")->GetComponent<skyswing::HeroModel>();
  const sky::Color suit = shown->suitColor, trim = shown->trimColor, accent = shown->accentColor;
  game.Click("Showroom UI/Select");
  game.Click("Levels UI/Level 1");
  game.RunFor(kLoadWait);
  ASSERT_EQ(game.Scene(), "MyGamePlay");
  game.RunFor(0.2f);

  ASSERT_EQ(skyswing::BusSelection::vehcileNumber, 3);
  for (int n = 1; n <= kSuits; ++n) {
    sky::SceneObject* s = game.Object("Hero/Suit " + std::to_string(n));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->activeSelf(), n == 3) << "suit " << n;
  }
  EXPECT_TRUE(game.Object("Hero/Suit 3")->GetComponent<skyswing::HeroSuit>()->worn());
  // The hero's model wears what the showroom showed on the third plinth.
  const auto* model = game.Object("Hero")->GetComponentInChildren<skyswing::HeroModel>();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->suitColor, suit);
  EXPECT_EQ(model->trimColor, trim);
  EXPECT_EQ(model->accentColor, accent);
  EXPECT_EQ(game.Object("Hero")->transform().position(), game.Object("Level 1/Spawn Point")->transform().position());
}

// Every level the level select can start: which scene it opens, its objectives, its
// countdown and where the objective arrow points when the briefing comes up.
TEST_F(LevelsTest, EveryButtonOfTheLevelSelectStartsItsMission) {
  struct Case {
    int level;
    const char* scene;
    int objectives;  // gangs to question; the tutorial has none, the rescue one
    bool timed;
    const char* arrowAt;  // what the arrow points at before the first gang, if there is no gang
  };
  const Case cases[] = {
      {1, "MyGamePlay", 0, false, nullptr},
      {2, "MyGamePlay", 1, false, nullptr},
      {3, "MyGamePlay", 1, false, nullptr},
      {4, "MyGamePlay", 2, true, nullptr},
      {5, "MyGamePlay", 2, false, nullptr},
      {6, "MyGamePlay", 2, true, nullptr},
      {7, "MyGamePlay", 3, false, nullptr},
      {8, "MyGamePlay", 3, true, nullptr},
      {9, "MyGamePlay", 3, false, nullptr},
      {10, "IndoorScene", 1, false, "Level 10/Prisoner"},
  };
  Game game(Data());
  sky::Preferences::Instance().Level(10);  // every level open
  size_t previousEnemies = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    sky::LogCapture log;
    ASSERT_TRUE(game.engine.scenes().LoadNow("LevelSelect"));
    game.RunFor(0.1f);
    game.Click("Levels UI/Level " + std::to_string(c.level));
    game.RunFor(kLoadWait);
    ASSERT_EQ(game.Scene(), c.scene);
    game.RunFor(0.2f);
    LevelManager& m = Manager();
    ASSERT_EQ(m.Current, c.level);
    const skyswing::Level_Data& authored = m.Levels.at(static_cast<size_t>(c.level - 1));
    EXPECT_TRUE(Shown(m.Game_Elements.Instruction_Panel));
    EXPECT_FALSE(authored.Instruction.empty());
    EXPECT_EQ(m.Game_Elements.InstructionText->text, authored.Instruction);
    EXPECT_EQ(sky::Time::timeScale(), 0) << "the briefing holds the game";
    EXPECT_EQ(m.Objectives, c.objectives);
    EXPECT_EQ(authored.Objective, c.objectives);
    EXPECT_EQ(Shown(m.Game_Elements.Timer), c.timed);
    EXPECT_EQ(m.environmnt->activeSelf(), c.level != 1) << "the surroundings stay off in the tutorial only";
    const std::string level = "Level " + std::to_string(c.level);
    EXPECT_EQ(game.Object("Hero")->transform().position(), game.Object(level + "/Spawn Point")->transform().position());
    skyswing::Pointer* arrow = skyswing::Pointer::Instance();
    ASSERT_NE(arrow, nullptr);
    if (c.level == 1) {
      EXPECT_TRUE(m.enemyPoints.empty());
    } else if (c.arrowAt != nullptr) {
      EXPECT_TRUE(m.enemyPoints.empty());
      EXPECT_EQ(arrow->target.get(), game.Object(c.arrowAt));
    } else {
      ASSERT_EQ(m.enemyPoints.size(), static_cast<size_t>(c.objectives)) << "one gang per objective";
      for (size_t i = 0; i < m.enemyPoints.size(); ++i)
        EXPECT_EQ(m.enemyPoints[i]->gameObject().activeSelf(), i == 0) << "gang " << i + 1;
      EXPECT_EQ(arrow->target.get(), &m.enemyPoints.front()->gameObject());
      // Each gang has one leader to question, and each level brings at least as many enemies as the one before.
      size_t enemies = 0;
      for (auto& point : m.enemyPoints) {
        auto members = point->gameObject().GetComponentsInChildren<skyswing::Health>(true);
        int leaders = 0;
        for (auto* h : members) leaders += h->commander ? 1 : 0;
        EXPECT_EQ(leaders, 1) << point->gameObject().Path();
        enemies += members.size();
      }
      EXPECT_GE(enemies, previousEnemies) << "the gangs grow";
      previousEnemies = enemies;
    }
    for (const sky::LogLine& line : log.Lines()) EXPECT_NE(line.level, sky::LogLevel::Error) << line.text;
  }
}

TEST_F(LevelsTest, TheTutorialIsWonByDoingWhatItsMessagesAsk) {
  Game game(Data());
  skyswing::GameManager::Instance().CurrentLevel = 1;
  skyswing::GameManager::Instance().SessionStatus = 1;
  ASSERT_TRUE(game.engine.scenes().LoadNow("MyGamePlay"));
  game.RunFor(0.2f);
  ASSERT_TRUE(game.Object("Level 1/Tutorial UI/Message 1")->activeInHierarchy());
  game.Click("GameController/Level Interface/Instruction Panel/Close Button");
  const sky::Vector3 start = game.Object("Hero")->transform().position();

  struct Action {
    const char* button;
    const char* axis;
  };
  const Action actions[] = {{nullptr, "Vertical"}, {"Fire3", nullptr}, {"Jump", nullptr},
                            {"Jump", nullptr},     {"Fire1", nullptr}, {"Submit", nullptr}};
  int message = 1;
  for (const Action& a : actions) {
    SCOPED_TRACE("message " + std::to_string(message));
    const std::string path = "Level 1/Tutorial UI/Message " + std::to_string(message);
    ASSERT_TRUE(game.Object(path)->activeInHierarchy());
    // The stick stays pushed from the first message on, as a player walks on between them.
    if (a.button) sky::Input::Script().SetButton(a.button, true);
    if (a.axis) sky::Input::Script().SetAxis(a.axis, 1);
    game.RunFor(0.5f);
    if (a.button) sky::Input::Script().SetButton(a.button, false);
    EXPECT_FALSE(game.Object(path)->activeInHierarchy());
    EXPECT_FALSE(game.Object("GameController/Level Interface/Pause Panel")->activeInHierarchy())
        << "the action pressed nothing else";
    game.RunFor(0.7f);
    ++message;
  }
  sky::Input::Script().ReleaseAll();
  EXPECT_GT((game.Object("Hero")->transform().position() - start).Magnitude(), 1.0f) << "the hero moved as it was taught";
  game.RunFor(2.2f);
  EXPECT_TRUE(game.Object("GameController/Level Interface/Level Complete")->activeInHierarchy());
  EXPECT_EQ(sky::Preferences::Instance().Level(), 2) << "level 2 opens on the level select";
}

}  // namespace

namespace {

// The prison's wiring in its real scene: the key guard's fall opens the locks, the last
// lock frees the prisoner, the cut-scene wins the last level of the list.
TEST_F(LevelsTest, TheRescueIsWonByBreakingTheLocksAfterTheKeyGuardFalls) {
  Game game(Data());
  skyswing::GameManager::Instance().CurrentLevel = 10;
  skyswing::GameManager::Instance().SessionStatus = 1;
  ASSERT_TRUE(game.engine.scenes().LoadNow("IndoorScene"));
  game.RunFor(0.2f);
  game.Click("GameController/Level Interface/Instruction Panel/Close Button");
  auto* lockA = game.Object("Level 10/Lock A")->GetComponent<skyswing::DetectTrigger>();
  auto* lockB = game.Object("Level 10/Lock B")->GetComponent<skyswing::DetectTrigger>();
  EXPECT_FALSE(lockA->enabled()) << "the locks hold until the key guard falls";

  game.Object("Level 10/Guard")->GetComponent<skyswing::Health>()->TakeDamage(1000, {});
  ASSERT_TRUE(game.Object("Level 10/Prison Dialog")->activeInHierarchy());
  EXPECT_EQ(sky::Time::timeScale(), 0);
  game.Click("Level 10/Prison Dialog/Close Button");
  EXPECT_EQ(sky::Time::timeScale(), 1) << "the dialog's OK lets the search begin";
  EXPECT_TRUE(lockA->enabled());
  EXPECT_TRUE(game.Object("Level 10/Lock A")->GetComponent<sky::BoxCollider>()->enabled());

  lockA->TakeDamage(20, {});
  game.RunFor(1.3f);
  lockB->TakeDamage(20, {});
  EXPECT_TRUE(game.Object("Level 10/Prison Dialog")->activeInHierarchy()) << "the rescue text";
  game.RunFor(1.6f);
  game.RunFor(1.6f);
  EXPECT_TRUE(game.Object("Level 10/Freedom Light")->activeInHierarchy());
  game.RunFor(2.2f);
  EXPECT_TRUE(game.Object("GameController/Level Interface/Final Complete")->activeInHierarchy())
      << "level 10 is the last of the prison's list";
}

}  // namespace

namespace {

// A city level of two gangs played through its real content: each gang beaten, its leader
// questioned at his marker, the arrow moved on to the next gang, the level won.
TEST_F(LevelsTest, AGangLevelLeadsFromGangToGangAndIsWonWhenBothLeadersHaveTalked) {
  Game game(Data());
  skyswing::GameManager::Instance().CurrentLevel = 4;
  skyswing::GameManager::Instance().SessionStatus = 1;
  ASSERT_TRUE(game.engine.scenes().LoadNow("MyGamePlay"));
  game.RunFor(0.2f);
  const std::string panels = "GameController/Level Interface/";
  game.Click(panels + "Instruction Panel/Close Button");
  LevelManager& m = Manager();
  sky::SceneObject* hero = game.Object("Hero");
  for (int gang = 1; gang <= 2; ++gang) {
    SCOPED_TRACE("gang " + std::to_string(gang));
    sky::SceneObject* point = game.Object("Level 4/Gang " + std::to_string(gang));
    ASSERT_TRUE(point->activeInHierarchy());
    EXPECT_EQ(skyswing::Pointer::Instance()->target.get(), point);
    skyswing::Health* leader = nullptr;
    for (auto* h : point->GetComponentsInChildren<skyswing::Health>())
      if (h->commander) leader = h;
    ASSERT_NE(leader, nullptr);
    for (auto* h : point->GetComponentsInChildren<skyswing::Health>()) h->TakeDamage(1000, {});
    game.RunFor(0.1f);
    ASSERT_TRUE(m.Game_Elements.Instruction_Panel->activeSelf()) << "told to question the leader";
    game.Click(panels + "Instruction Panel/Close Button");
    // Up to the marker in front of the fallen leader.
    hero->transform().SetPosition(leader->transform().position() + leader->transform().forward());
    game.RunFor(0.3f);
    ASSERT_TRUE(m.Game_Elements.DialoguePanel->activeSelf()) << "the leader talks";
    EXPECT_EQ(game.Object(panels + "Dialogue Panel/Dialogue Text")->GetComponent<sky::Text>()->text, leader->commanderText);
    game.Click(panels + "Dialogue Panel/Close Button");
    EXPECT_EQ(m.Objectives, 2 - gang);
    EXPECT_FALSE(point->activeSelf()) << "a questioned gang is done";
  }
  EXPECT_EQ(skyswing::Pointer::Instance()->target.get(), game.Object("Level 4/Gang 2"))
      << "the last gang keeps the arrow";
  game.RunFor(2.2f);
  EXPECT_TRUE(game.Object(panels + "Level Complete")->activeInHierarchy());
  EXPECT_NE(game.Object(panels + "HUD/Timer/Timer Text")->GetComponent<sky::Text>()->text, "00:00");
}

}  // namespace
