// The mission objects in a level through the engine: enemy groups and their leader's
// interrogation, the prisoner rescue with its locks and cut-scene, the tutorial of the
// first level, and the dialogue trigger.
#include "LevelFlowWorld.h"

#include "combat/Health.h"
#include "missions/DetectTrigger.h"
#include "missions/EnemyPoint.h"
#include "missions/GameTutorial.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/MinimapMarker.h"

namespace skyswing::test {
namespace {

// Level 1: the tutorial. Level 2: a gang of three with its leader second, a member that is
// not there when the point counts, and the approach zone. Level 3: the prison.
constexpr const char* kObjects = R"(
  {"name": "Spawn", "position": [0, 0, -30]},
  {"name": "Level 1", "active": false, "children": [
    {"name": "Tutorial", "components": [{"type": "GameTutorial", "fields": {
      "MsgPanel": {"object": "Level 1/Tutorial/Panel"},
      "Instruction": [{"object": "Level 1/Tutorial/Move"}, {"object": "Level 1/Tutorial/Jump"},
                      {"object": "Level 1/Tutorial/Swing"}]}}],
     "children": [{"name": "Panel", "active": false}, {"name": "Move", "active": false},
                  {"name": "Jump", "active": false}, {"name": "Swing", "active": false}]}]},
  {"name": "Level 2", "active": false, "children": [
    {"name": "Gang", "position": [0, 0, 10], "components": [{"type": "EnemyPoint"},
      {"type": "SphereCollider", "fields": {"radius": 4, "isTrigger": true}}], "children": [
      {"name": "Thug 1", "position": [1, 0, 0], "components": [{"type": "Health", "fields": {"startingHealth": 20, "charType": "Enemy"}}]},
      {"name": "Leader", "position": [0, 0, 2], "rotation": [0, 90, 0], "components": [{"type": "Health", "fields": {
        "startingHealth": 20, "charType": "Enemy", "commander": true, "commanderText": "The prison is by the docks."}}]},
      {"name": "Thug 2", "position": [-1, 0, 0], "components": [{"type": "Health", "fields": {"startingHealth": 20, "charType": "Enemy"}}]},
      {"name": "Latecomer", "active": false, "components": [{"type": "Health", "fields": {"startingHealth": 20, "charType": "Enemy"}}]}]}]},
  {"name": "Level 3", "active": false, "children": [
    {"name": "Guard", "components": [
      {"type": "Health", "fields": {"startingHealth": 20, "charType": "Enemy", "isPolice": true}},
      {"type": "enablePrisoner", "fields": {
        "Prisoner": {"object": "Level 3/Prisoner"}, "Dialog": {"object": "Level 3/Dialog"},
        "diloagText": {"object": "Level 3/Dialog/Text", "component": "Text"},
        "colliders": [{"object": "Level 3/Lock A", "component": "BoxCollider"},
                      {"object": "Level 3/Lock B", "component": "BoxCollider"}]}}]},
    {"name": "Prisoner", "components": [{"type": "Animator"}, {"type": "MinimapMarker", "fields": {"switchedOn": false}}]},
    {"name": "Dialog", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Lock A", "components": [
      {"type": "BoxCollider", "enabled": false}, {"type": "Animator", "enabled": false},
      {"type": "DetectTrigger", "enabled": false, "fields": {"anim": {"object": "Level 3/Lock A", "component": "Animator"}}}]},
    {"name": "Lock B", "components": [
      {"type": "BoxCollider", "enabled": false}, {"type": "Animator", "enabled": false},
      {"type": "DetectTrigger", "enabled": false, "fields": {"anim": {"object": "Level 3/Lock B", "component": "Animator"},
        "isLast": true, "prisoner": {"object": "Level 3/Prisoner"}, "Dialog": {"object": "Level 3/Dialog"},
        "dialogText": {"object": "Level 3/Dialog/Text", "component": "Text"}, "cutscene": {"object": "Level 3/Cutscene"}}}]},
    {"name": "Cutscene", "active": false, "components": [{"type": "HandleCutscene", "fields": {
      "toDeactivate": [{"object": "Level 3/Guard"}], "toActivate": [{"object": "Level 3/Freed"}],
      "minimap": {"object": "Minimap"}}}]},
    {"name": "Freed", "active": false}]},
  {"name": "Minimap", "components": [{"type": "InterfaceGroup"}]})";
// The gang and the prison each count as one objective, the tutorial as none. The prison is the
// third and last entry, which is why winning it shows the final panel.
constexpr const char* kLevels = R"([
  {"LevelObject": {"object": "Level 1"}, "SpawnPoint": {"object": "Spawn"}, "Objective": 0, "Instruction": "Tutorial"},
  {"LevelObject": {"object": "Level 2"}, "SpawnPoint": {"object": "Spawn"}, "Objective": 1, "Instruction": "Gang"},
  {"LevelObject": {"object": "Level 3"}, "SpawnPoint": {"object": "Spawn"}, "Objective": 1, "Instruction": "Prison"}])";

// Starts one of the three levels and strikes its characters directly through their Health, so the
// tests need neither weapons nor aiming. Most effects are checked right after the strike, without
// running a frame.
class MissionObjectsTest : public LevelFlowTest {
 protected:
  void Start(int level) {
    GameManager::Instance().CurrentLevel = level;
    GameManager::Instance().SessionStatus = 1;
    Build(kObjects, kLevels);
    world.Frames(2);  // the level starts, then the point it switched on counts its group
    // The briefing panel is used again for the hints during a mission. It has to be hidden here,
    // or a test could not tell a new hint from the briefing.
    manager->HideInstruction();
  }
  Health* HealthOf(const std::string& path) { return Find(path)->GetComponent<Health>(); }
  // 20 is the startingHealth of every character in the scene above, so one strike kills. The two
  // numbers have to be changed together.
  void Kill(const std::string& path) { HealthOf(path)->TakeDamage(20, {}); }
  std::string Instruction() { return TextOf("Instruction Panel/Instruction Text"); }
  // The trigger marker that a cleared group puts in front of its dead leader.
  sky::SceneObject* Marker(const std::string& leader) {
    // Looks through the direct children only and gives nullptr when none has a trigger sphere. The
    // leader itself must exist under the given path, as the result of Find is used directly.
    sky::Transform& body = Find(leader)->transform();
    for (int i = 0; i < body.childCount(); ++i)
      if (auto* zone = body.GetChild(i)->gameObject().GetComponent<sky::SphereCollider>(); zone && zone->isTrigger)
        return &body.GetChild(i)->gameObject();
    return nullptr;
  }
};

TEST_F(MissionObjectsTest, AGroupCountsItsActiveMembersAndKnowsItsLeader) {
  Start(2);
  auto* gang = Find("Level 2/Gang")->GetComponent<EnemyPoint>();
  EXPECT_EQ(gang->spawnCount, 3) << "the inactive member is not counted";
  ASSERT_EQ(gang->myEnemyContainer.size(), 3u);
  // The leader is known by its commander flag and not by its place: here it is the second of
  // three.
  EXPECT_EQ(gang->Commander(), HealthOf("Level 2/Gang/Leader"));
}

TEST_F(MissionObjectsTest, ALeaderDyingSecondGetsItsMarkerWhenTheThirdDies) {
  Start(2);
  // The count goes 3, 2, 1, 0 over the three deaths, and only the last one brings up the hint. The
  // leader is already dead at that point, so the marker can be placed at once.
  Kill("Level 2/Gang/Thug 1");
  Kill("Level 2/Gang/Leader");
  EXPECT_FALSE(Shown("Instruction Panel"));
  // A dead member leaves its group and becomes a root of the scene, so it is now found as plain
  // "Leader". While it lives its path is "Level 2/Gang/Leader".
  EXPECT_EQ(Marker("Leader"), nullptr);
  Kill("Level 2/Gang/Thug 2");
  EXPECT_TRUE(Shown("Instruction Panel"));
  EXPECT_EQ(Instruction(), "Go ahead \n interogate the gang leader");
  EXPECT_EQ(sky::Time::timeScale(), 0);
  sky::SceneObject* marker = Marker("Leader");
  ASSERT_NE(marker, nullptr);
  // One unit in front of the leader, along its own forward direction.
  const sky::Transform& leader = Find("Leader")->transform();
  // The leader is turned 90 degrees about y, so a marker moved along the world's z axis would fail
  // this check.
  EXPECT_LT(sky::Vector3::Distance(marker->transform().position(), leader.position() + leader.forward()), 1e-3f);
  EXPECT_FLOAT_EQ(marker->GetComponent<sky::SphereCollider>()->radius, 0.5f);
}

TEST_F(MissionObjectsTest, ACountReachingZeroWithTheLeaderAlivePlacesTheMarkerAtItsLaterDeath) {
  Start(2);
  // This member was inactive when the group counted itself, so the count is 3 for four fighters.
  // The three deaths below bring it to 0 while the leader still lives, and the leader's own death
  // takes it to -1.
  Find("Level 2/Gang/Latecomer")->SetActive(true);
  world.Frames(1);
  Kill("Level 2/Gang/Thug 1");
  Kill("Level 2/Gang/Thug 2");
  Kill("Level 2/Gang/Latecomer");
  EXPECT_EQ(Instruction(), "Go ahead \n interogate the gang leader");
  EXPECT_EQ(Marker("Level 2/Gang/Leader"), nullptr) << "the leader still lives";
  // Hidden again, so that the panel seen below must have been brought up by the leader's death.
  manager->HideInstruction();
  // The pointer is taken before the strike, because the leader leaves the group as it dies and
  // this path then no longer leads to it.
  Health* leader = HealthOf("Level 2/Gang/Leader");
  Kill("Level 2/Gang/Leader");
  EXPECT_EQ(leader->spwaner->spawnCount, -1);
  EXPECT_TRUE(Shown("Instruction Panel")) << "asked again";
  EXPECT_NE(Marker("Leader"), nullptr);
}

TEST_F(MissionObjectsTest, TheApproachZoneSpeaksOnce) {
  Start(2);
  sky::SceneObject* hero = Find("Hero");
  // The scene's Hero has neither body nor collider, so the test gives it both for the trigger to
  // notice. Being kinematic, it is moved by SetPosition alone and not by gravity or contacts.
  hero->AddComponent<sky::Rigidbody>()->isKinematic = true;
  hero->AddComponent<sky::SphereCollider>();
  // The zone is a sphere of radius 4 around z = 10. At z = 9 the player is 1 unit from the centre
  // and inside; at z = -30 it is 40 units away.
  hero->transform().SetPosition({0, 0, 9});
  world.Frames(3);
  EXPECT_TRUE(Shown("Instruction Panel"));
  EXPECT_EQ(Instruction(), EnemyPoint::kApproachText);
  manager->HideInstruction();
  // Walks out and back in. The second entry must stay silent, so the zone has to remember that it
  // has spoken.
  hero->transform().SetPosition({0, 0, -30});
  world.Frames(3);
  hero->transform().SetPosition({0, 0, 9});
  world.Frames(3);
  EXPECT_FALSE(Shown("Instruction Panel"));
}

TEST_F(MissionObjectsTest, TheGuardsDeathOpensTheLocksAndPutsThePrisonerOnTheMap) {
  Start(3);
  // The locks begin with collider and trigger switched off, so they take part only once the guard
  // is dead.
  EXPECT_FALSE(Find("Level 3/Lock A")->GetComponent<sky::BoxCollider>()->enabled());
  // The guard's death drives the whole step within this call: the listed locks are switched on,
  // the dialog gets its text and is shown, the game freezes and the prisoner's marker appears.
  Kill("Level 3/Guard");
  EXPECT_TRUE(Active("Level 3/Dialog"));
  EXPECT_EQ(Find("Level 3/Dialog/Text")->GetComponent<sky::Text>()->text, "Hurry up!! Find your prisoner friend");
  EXPECT_EQ(sky::Time::timeScale(), 0);
  for (const char* lock : {"Level 3/Lock A", "Level 3/Lock B"}) {
    EXPECT_TRUE(Find(lock)->GetComponent<sky::BoxCollider>()->enabled()) << lock;
    EXPECT_TRUE(Find(lock)->GetComponent<DetectTrigger>()->enabled()) << lock;
  }
  EXPECT_TRUE(Find("Level 3/Prisoner")->GetComponent<sky::MinimapMarker>()->shown());
}

TEST_F(MissionObjectsTest, ALockThatIsNotTheLastOpensAndIsRemovedOnePointOneSecondsLater) {
  Start(3);
  Kill("Level 3/Guard");
  // The guard's dialog froze the game, so time is set running again before the lock's removal is
  // measured.
  sky::Time::SetTimeScale(1);
  auto* lock = Find("Level 3/Lock A")->GetComponent<DetectTrigger>();
  // One point of damage is enough, as a lock carries no Health that would have to be worn down.
  lock->TakeDamage(1, {});
  EXPECT_FALSE(Find("Level 3/Lock A")->GetComponent<sky::BoxCollider>()->enabled()) << "later strikes miss it";
  EXPECT_TRUE(Find("Level 3/Lock A")->GetComponent<sky::Animator>()->enabled());
  // The checks after 1.05 s and 1.15 s enclose the removal at 1.1 s.
  Run(1.05f);
  EXPECT_NE(Find("Level 3/Lock A"), nullptr);
  Run(0.1f);
  // Find also returns inactive objects, so null here means that the lock is really gone and not
  // merely hidden.
  EXPECT_EQ(Find("Level 3/Lock A"), nullptr);
  EXPECT_FALSE(Active("Level 3/Cutscene"));
}

TEST_F(MissionObjectsTest, TheLastLockFreesThePrisonerPlaysTheCutsceneAndWinsTheLevel) {
  Start(3);
  Kill("Level 3/Guard");
  sky::Time::SetTimeScale(1);  // the dialog's close control, bound in a real scene
  // The last lock is known by its isLast flag and not by how many are open: Lock A has not been
  // struck in this test.
  Find("Level 3/Lock B")->GetComponent<DetectTrigger>()->TakeDamage(20, {});
  EXPECT_EQ(Find("Level 3/Dialog/Text")->GetComponent<sky::Text>()->text, DetectTrigger::kFreedText);
  EXPECT_TRUE(Active("Level 3/Dialog"));
  EXPECT_EQ(sky::Time::timeScale(), 1) << "the rescue text does not freeze the game";
  // The cut-scene starts 1.5 s after the strike; the checks fall at 1.45 s and 1.55 s.
  Run(1.45f);
  EXPECT_FALSE(Active("Level 3/Cutscene"));
  Run(0.1f);
  EXPECT_TRUE(Active("Level 3/Cutscene"));
  EXPECT_FALSE(Active("Level 3/Dialog"));
  EXPECT_EQ(sky::Time::timeScale(), 1);
  EXPECT_FALSE(Active("Level 3/Guard"));
  EXPECT_EQ(Find("Minimap")->GetComponent<sky::InterfaceGroup>()->alpha, 0);
  EXPECT_TRUE(Active("Minimap")) << "faded, not switched off";
  EXPECT_NE(Find("Level 3/Lock B"), nullptr) << "the last lock stays";
  // Counted from the strike, this reaches 1.55 + 1.35 = 2.9 s and the next run 3.1 s. In between
  // the cut-scene ends: the freed prisoner appears, the objective is counted and the level check
  // starts the jingle.
  Run(1.35f);
  EXPECT_FALSE(Active("Level 3/Freed"));
  Run(0.2f);
  EXPECT_TRUE(Active("Level 3/Freed"));
  EXPECT_EQ(manager->Objectives, 0);
  EXPECT_TRUE(Find("GameController/Level Sounds/Jingle")->GetComponent<sky::AudioSource>()->isPlaying());
  Run(2.1f);
  EXPECT_TRUE(Shown("Final Complete")) << "the prison is the last level of this list";
}

TEST_F(MissionObjectsTest, TheTutorialTakesItsDismissalsInOrderOnly) {
  Start(1);
  auto* tutorial = Find("Level 1/Tutorial")->GetComponent<GameTutorial>();
  EXPECT_TRUE(Active("Level 1/Tutorial/Panel"));
  EXPECT_TRUE(Active("Level 1/Tutorial/Move"));
  // Message 1 is waiting, so a dismissal numbered 2 must be ignored and not remembered. The
  // numbers start at 1: Move is 1, Jump 2 and Swing 3.
  tutorial->ShowInstruction(2);  // out of order
  EXPECT_TRUE(Active("Level 1/Tutorial/Move"));
  EXPECT_FALSE(Active("Level 1/Tutorial/Jump"));

  tutorial->ShowInstruction(1);
  EXPECT_FALSE(Active("Level 1/Tutorial/Move"));
  EXPECT_FALSE(Active("Level 1/Tutorial/Panel"));
  // Message 2 is next in order but not on screen yet. If this call counted, Jump would be
  // dismissed before the player had seen it.
  tutorial->ShowInstruction(2);  // during the gap
  // The gap lasts one second: nothing is shown after 0.95 s, and the next message is there after
  // 1.05 s.
  Run(0.95f);
  EXPECT_FALSE(Active("Level 1/Tutorial/Jump"));
  Run(0.1f);
  EXPECT_TRUE(Active("Level 1/Tutorial/Jump"));
  EXPECT_EQ(sky::Time::timeScale(), 0) << "each later message freezes the game";

  tutorial->ShowInstruction(2);
  EXPECT_EQ(sky::Time::timeScale(), 1);
  Run(1.05f);
  EXPECT_TRUE(Active("Level 1/Tutorial/Swing"));
  // No message follows the third, yet the same one-second gap is kept before the level check runs.
  tutorial->ShowInstruction(3);
  Run(0.95f);
  EXPECT_FALSE(Shown("Final Complete"));
  EXPECT_FALSE(Find("GameController/Level Sounds/Jingle")->GetComponent<sky::AudioSource>()->isPlaying());
  Run(0.1f);
  EXPECT_TRUE(Find("GameController/Level Sounds/Jingle")->GetComponent<sky::AudioSource>()->isPlaying())
      << "the level check after the last message ends a level without objectives";
}

TEST_F(MissionObjectsTest, ALeadersDialogueShowsItsTextAndFreezesTheGame) {
  Start(2);
  // The text comes from the commanderText of the Health handed in, and the leader need not be dead
  // for it. Naming a leader is also what freezes the game; with null it keeps running.
  manager->ShowDialogue(HealthOf("Level 2/Gang/Leader"));
  EXPECT_TRUE(Shown("Dialogue Panel"));
  EXPECT_EQ(TextOf("Dialogue Panel/Dialogue Text"), "The prison is by the docks.");
  EXPECT_EQ(sky::Time::timeScale(), 0);
  EXPECT_EQ(manager->enemyCommander.get(), HealthOf("Level 2/Gang/Leader"));
  manager->ShowDialogue(nullptr);
  EXPECT_EQ(manager->enemyCommander.get(), HealthOf("Level 2/Gang/Leader")) << "kept when none is named";
}

}  // namespace
}  // namespace skyswing::test
