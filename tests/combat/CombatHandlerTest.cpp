/*
 * Checks when the attack and web buttons take effect, whom the hero turns to in combat, and how a
 * web shot is launched and disappears. CombatRig puts a reduced hero into a CombatWorld and
 * CombatDriver ticks its handler once a frame. A test writes flags into the StateManager, runs
 * frames, and reads the outcome from the animator's triggers, the attack timer, the web target or
 * the "WebShot" object in the scene. The flags must be set before the frame that is to see them,
 * and cleared after it.
 */
#include "combat/CombatHandler.h"

#include <gtest/gtest.h>

#include "CombatWorld.h"
#include "character/InputHandler.h"
#include "character/StateManager.h"
#include "character/Statics.h"
#include "platform/ai/EnemyAIController.h"
#include "platform/core/Log.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::CombatWorld;
using CharStates = StateManager::CharStates;

// Ticks the combat component every frame, as the input handler does, without the rest of
// the player: the test writes the input flags and states itself.
class CombatDriver : public sky::Component {
 public:
  // Must be set before the first frame, because OnFrame uses it without a check.
  CombatHandler* combat = nullptr;
  void OnFrame() override { combat->Tick(); }
};

class CombatRig {
 public:
  // The order matters: the handler is initialised once the animator, the states and the input
  // handler are on the hero, and the driver that ticks it comes last.
  CombatRig() {
    hero = w.world.Create("Hero");
    hero->SetTag("Player");
    auto* anim = hero->AddComponent<sky::Animator>();
    (void)anim->SetController(std::string(SKY_TEST_DATA_DIR) + "/fighter.json");
    states = hero->AddComponent<StateManager>();
    states->anim = anim;
    // Set by hand because the rig has nothing that looks for ground, and neither button fires off
    // the ground.
    states->onGround = true;
    auto* ih = hero->AddComponent<InputHandler>();
    ih->SetEnabled(false);  // the test plays its part
    // The input handler stays on the hero although disabled, since it carries the template of the
    // shot.
    ih->webShotPrefab = sky::TemplateRef("combat/WebShot.json");
    combat = hero->AddComponent<CombatHandler>();
    combat->Init();
    hero->AddComponent<CombatDriver>()->combat = combat;
  }

  // One frame with a button released in it.
  void Release(bool attack, bool web) {
    states->attackInput = attack;
    states->webInput = web;
    w.Steps(1);
    // Nothing else lowers the flags while the input handler is disabled. Left up, they would count
    // as another release in each later frame.
    states->attackInput = states->webInput = false;
  }
  sky::Animator& anim() const { return *hero->GetComponent<sky::Animator>(); }
  // Reads the trigger and clears it, so a call reports what was set since the last one. Asking
  // twice about the same shot gives true, then false.
  bool Triggered(int id) {
    const bool set = anim().GetBool(id);
    anim().ResetTrigger(id);
    return set;
  }
  // A position and an AI controller are enough to be found as a target. There is no collider or
  // Health, so these enemies serve for aiming and cannot be hurt.
  sky::SceneObject* Enemy(const std::string& name, const Vector3& at) {
    sky::SceneObject* e = w.world.Create(name);
    e->transform().SetPosition(at);
    e->AddComponent<sky::EnemyAIController>();
    return e;
  }

  CombatWorld w;
  sky::SceneObject* hero = nullptr;
  StateManager* states = nullptr;
  CombatHandler* combat = nullptr;
};

TEST(CombatHandler, WebShotsAreGatedToOneInSixTenthsOfASecond) {
  CombatRig r;
  // At 0.02 s a step this is 29 frames and Release adds the 30th, which lies 29 steps or 0.58 s
  // after the first frame, just short of the 0.6 s. The next attempt comes four frames later, at
  // 0.66 s, and fires.
  r.w.RunFor(0.58f);
  r.Release(false, true);
  EXPECT_FALSE(r.Triggered(Statics::webShot)) << "the first shot waits 0.6 s after the first frame";
  r.w.RunFor(0.06f);
  r.Release(false, true);
  ASSERT_TRUE(r.Triggered(Statics::webShot));
  EXPECT_EQ(r.combat->attackTimer, 0);
  r.w.RunFor(0.48f);
  r.Release(false, true);  // 0.5 s after the shot
  EXPECT_FALSE(r.Triggered(Statics::webShot));
  // 24 frames and the release make 25 steps of 0.02 s. The refused shot has left the timer
  // running; had it been reset, the shot six frames later would be refused as well.
  EXPECT_NEAR(r.combat->attackTimer, 0.5f, 1e-4f);
  r.w.RunFor(0.1f);
  r.Release(false, true);  // 0.62 s after the shot
  EXPECT_TRUE(r.Triggered(Statics::webShot));
}

// Which states let each button through: the attack anywhere on the ground but in the air
// state, the web shot only standing still on the ground.
struct ButtonCase {
  const char* name;
  bool onGround;
  CharStates state;
  bool attack;  // the attack button (else the web button)
  bool fires;
};

class Buttons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(Buttons, FireOnlyFromTheirStates) {
  const ButtonCase& c = GetParam();
  CombatRig r;
  // One second is well past the 0.6 s gate, so a web shot that does not fire here was held back by
  // the state and not by the timer.
  r.w.RunFor(1);
  r.states->onGround = c.onGround;
  r.states->curState = c.state;
  // Release runs one frame, so the timer ends above this value unless something in that frame
  // resets it.
  const float timer = r.combat->attackTimer;
  r.Release(c.attack, !c.attack);
  EXPECT_EQ(r.Triggered(c.attack ? Statics::attack : Statics::webShot), c.fires);
  // The button that was not pressed must not have set its own trigger, whatever the state.
  EXPECT_FALSE(r.Triggered(c.attack ? Statics::webShot : Statics::attack));
  if (c.attack || !c.fires) {
    EXPECT_GT(r.combat->attackTimer, timer) << "only a web shot resets the timer";
  }
}

// Two attack rows break one condition each: on the ground but in the air state, and idle but off
// the ground. Neither fires, so the attack needs both conditions. The web rows add that moving or
// hold is enough to stop a shot even on the ground.
INSTANTIATE_TEST_SUITE_P(CombatHandler, Buttons,
                         ::testing::Values(ButtonCase{"attackStanding", true, CharStates::idle, true, true},
                                           ButtonCase{"attackMoving", true, CharStates::moving, true, true},
                                           ButtonCase{"attackInAir", false, CharStates::onAir, true, false},
                                           ButtonCase{"attackAirStateOnGround", true, CharStates::onAir, true, false},
                                           ButtonCase{"attackOffGroundIdle", false, CharStates::idle, true, false},
                                           ButtonCase{"webStanding", true, CharStates::idle, false, true},
                                           ButtonCase{"webMoving", true, CharStates::moving, false, false},
                                           ButtonCase{"webInAir", false, CharStates::onAir, false, false},
                                           ButtonCase{"webTakeOff", true, CharStates::hold, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CombatHandler, InCombatThePlayerTurnsAtOnceToTheStrictlyNearestEnemy) {
  CombatRig r;
  r.Enemy("First", {0, 0, -5});
  r.Enemy("Tied", {5, 0, 0});  // as near as the first: the first found wins
  r.Enemy("Far", {0, 0, 9});
  // A frame for the new enemies to start before the handler looks for them.
  r.w.Steps(1);
  r.states->onCombat = true;
  sky::LogCapture log;
  r.combat->RotateTowardsTarget();
  EXPECT_TRUE(log.Contains("Enemies: 3"));
  // The target is the enemy's own origin, with no height added. From the hero at the origin it
  // lies along -z, hence the heading of 180 degrees, reached within the one call and without a
  // frame.
  EXPECT_EQ(r.combat->webTarget, Vector3(0, 0, -5));
  EXPECT_NEAR(r.hero->transform().eulerAngles().y, 180, 1e-3f);
}

TEST(CombatHandler, OutOfCombatOrWithoutEnemiesNothingTurnsAndTheTargetStays) {
  CombatRig r;
  r.Enemy("Enemy", {3, 0, 0});
  r.w.Steps(1);
  // A point where no enemy stands, so that a target chosen by mistake would show.
  r.combat->webTarget = {0, 0, 7};
  r.combat->RotateTowardsTarget();  // not in combat
  EXPECT_EQ(r.combat->webTarget, Vector3(0, 0, 7));
  EXPECT_NEAR(r.hero->transform().eulerAngles().y, 0, 1e-3f);

  r.w.scene().Destroy(r.w.scene().Find("Enemy"));
  // The destroyed enemy is gone from the scene only after a frame.
  r.w.Steps(1);
  r.states->onCombat = true;
  r.combat->RotateTowardsTarget();  // no enemy left
  EXPECT_EQ(r.combat->webTarget, Vector3(0, 0, 7));
  EXPECT_NEAR(r.hero->transform().eulerAngles().y, 0, 1e-3f);
}

// The launch: 25 m/s along the last target under 40 m, else along the facing (the player
// faces +x here), with no gravity; a zero target leaves the blob hanging.
struct LaunchCase {
  const char* name;
  Vector3 webTarget;
  Vector3 velocity;
};

class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, FliesAlongTheTargetOrStraightAhead) {
  const LaunchCase& c = GetParam();
  CombatRig r;
  // Facing +x while the targets below lie in other directions tells the two rules apart: a shot
  // along x went straight ahead, any other followed its target.
  r.hero->transform().SetRotation(sky::Quaternion::Euler(0, 90, 0));
  r.w.Steps(1);
  r.combat->webTarget = c.webTarget;
  // Called by its name, the way an animation event calls it, so renaming the operation would fail
  // here too.
  ASSERT_TRUE(r.combat->CallOperation("ShootWeb"));
  EXPECT_TRUE(r.w.sounds->swingSound->isPlaying());
  sky::SceneObject* shot = r.w.scene().Find("WebShot");
  ASSERT_NE(shot, nullptr);
  // The hero's turn is not passed on to the shot. The direction is carried by the velocity alone.
  EXPECT_EQ(shot->transform().rotation(), sky::Quaternion::Identity());
  // Ten steps give gravity time to show: 0.2 s of ordinary fall would take about 2 m/s off the y
  // component.
  r.w.Steps(10);
  const Vector3 v = shot->GetComponent<sky::Rigidbody>()->velocity;
  EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
  EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
  EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
}

// The target (3, 0, 4) is 5 m away, so each component is multiplied by 25 / 5 = 5, which gives
// (15, 0, 20). At exactly 40 m the target no longer counts. (0, 30, 40) is 50 m away, and the shot
// then goes level along the facing, without the target's height.
INSTANTIATE_TEST_SUITE_P(CombatHandler, Launch,
                         ::testing::Values(LaunchCase{"neverChosen", {0, 0, 0}, {0, 0, 0}},
                                           LaunchCase{"near", {3, 0, 4}, {15, 0, 20}},
                                           LaunchCase{"nearAndAbove", {0, 3, 4}, {0, 15, 20}},
                                           LaunchCase{"justUnderForty", {0, 0, 39.9f}, {0, 0, 25}},
                                           LaunchCase{"forty", {0, 0, 40}, {25, 0, 0}},
                                           LaunchCase{"farAndHigh", {0, 30, 40}, {25, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CombatHandler, AShotThatMeetsNoEnemyHangsAndVanishesAfterTwoSeconds) {
  CombatRig r;
  r.w.Steps(1);
  // No target was ever chosen, so the velocity is zero and the shot stays where it was launched.
  r.combat->ShootWeb();
  // A handle, because the test goes on asking about the shot after it has been destroyed.
  sky::Handle<sky::SceneObject> shot(r.w.scene().Find("WebShot"));
  const Vector3 start = shot->transform().position();
  r.w.RunFor(1.9f);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->transform().position(), start);
  r.w.RunFor(0.15f);
  EXPECT_FALSE(shot);
}

}  // namespace
}  // namespace skyswing
