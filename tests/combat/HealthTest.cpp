/*
 * Checks what a Health does when it is hit, strikes, dies or is approached, and whom it tells.
 * TakeDamage lowers the health and passes the news on to the animator, the sounds, the shared hit
 * effect and, for the player, the health bar; death then reaches the enemy's group or, after 4 s,
 * the game status. HitBox is the other end, finding colliders ahead and damaging their owners.
 * Most tests build fighters in a CombatWorld and run one frame before the first blow, because the
 * starting health, the groups and the colliders are in place only after it.
 */
#include "combat/Health.h"

#include <gtest/gtest.h>

#include <vector>

#include "CombatWorld.h"
#include "character/Statics.h"
#include "missions/EnemyPoint.h"
#include "missions/enablePrisoner.h"
#include "platform/ai/SightSensor.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/MinimapMarker.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::CombatWorld;

// Every hit of the event, in order.
struct KickRecorder {
  KickRecorder() { id = Health::OnHit.Subscribe([this](float v) { kicks.push_back(v); }); }
  // The event is static and the subscribed function writes into this object, so a recorder that
  // stayed subscribed would be written to after its end.
  ~KickRecorder() { Health::OnHit.Unsubscribe(id); }
  std::vector<float> kicks;
  int id = 0;
};

// Damage as the Parts deal it: 20 a blow, 10 a web shot; the health bar hears the value
// before the clamp, so the killing blow may tell it a negative number.
struct DamageCase {
  const char* name;
  int startingHealth;
  std::vector<int> hits;
  std::vector<int> healthAfter;  // currentHealth after each hit
  std::vector<int> barTold;      // the value the health bar is told at each hit
  size_t killingHit;             // index of the hit that kills
};

class DamageSequence : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageSequence, HealthFallsTheBarHearsTheUnclampedValueAndDeathComesAtZeroOrBelow) {
  const DamageCase& c = GetParam();
  CombatWorld w;
  Health* player = w.Player({0, 0, 0}, c.startingHealth);
  // currentHealth is taken from startingHealth at the start, so without this frame there would be
  // nothing to subtract from.
  w.Steps(1);
  ASSERT_EQ(player->currentHealth, c.startingHealth);
  for (size_t i = 0; i < c.hits.size(); ++i) {
    player->TakeDamage(c.hits[i], {0, 1, 0});
    EXPECT_EQ(player->currentHealth, c.healthAfter[i]) << "hit " << i;
    // No frame runs between the hit and this check: the bar is told inside TakeDamage. The world's
    // slider goes down to -1000, so a negative value arrives as it was sent.
    EXPECT_EQ(w.HealthBar(), c.barTold[i]) << "hit " << i;
    // True from the killing hit onwards, false for each hit before it.
    EXPECT_EQ(player->isDead, i >= c.killingHit) << "hit " << i;
  }
  EXPECT_TRUE(CombatWorld::Anim(player).GetBool(Statics::isDead));
}

// Traced for three blows on 50: 50 - 20 = 30, 30 - 20 = 10, then 10 - 20 = -10, which the bar is
// told before currentHealth is raised to 0. Exactly 0 also kills, as the second row shows.
INSTANTIATE_TEST_SUITE_P(Health, DamageSequence,
                         ::testing::Values(
                             DamageCase{"threeBlowsOnFifty", 50, {20, 20, 20}, {30, 10, 0}, {30, 10, -10}, 2},
                             DamageCase{"exactlyTheRemainingHealth", 40, {20, 20}, {20, 0}, {20, 0}, 1},
                             DamageCase{"twoWebShotsOnFifteen", 15, {10, 10}, {5, 0}, {5, -5}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Health, AHitOnTheDeadDoesNothingAtAll) {
  CombatWorld w;
  Health* player = w.Player({0, 0, 0}, 20);
  w.Steps(1);
  player->TakeDamage(20, {0, 1, 0});
  ASSERT_TRUE(player->isDead);
  w.Steps(30);  // the effect has played out
  sky::Animator& anim = CombatWorld::Anim(player);
  // From here each trace of the killing blow is wiped or set to a known value, so that anything
  // found changed at the end must come from the second hit. 99 is a value that no hit in this test
  // would send to the bar.
  anim.ResetTrigger(Statics::hitReaction);
  w.sounds->punchEffect->Stop();
  w.healthBar->SetValue(99);
  sky::ParticleSystem* effect = w.effects->hitEffect.effect.get();
  ASSERT_NE(effect, nullptr);
  effect->Stop(true, sky::ParticleStopBehavior::StopEmittingAndClear);

  player->TakeDamage(20, {5, 1, 5});

  EXPECT_EQ(player->currentHealth, 0);
  EXPECT_FALSE(anim.GetBool(Statics::hitReaction));
  EXPECT_FALSE(w.sounds->punchEffect->isPlaying());
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_EQ(w.HealthBar(), 99);
}

TEST(Health, AHitReactsPlaysThePunchAndTheHitEffectWhereItLands) {
  CombatWorld w;
  Health* enemy = w.Enemy("Thug", {0, 0, 0});
  w.Steps(1);
  enemy->TakeDamage(20, {1, 2, 3});
  EXPECT_EQ(enemy->currentHealth, 80);
  EXPECT_TRUE(CombatWorld::Anim(enemy).GetBool(Statics::hitReaction));
  EXPECT_TRUE(w.sounds->punchEffect->isPlaying());
  ASSERT_NE(w.effects->hitEffect.effect.get(), nullptr);
  EXPECT_TRUE(w.effects->hitEffect.effect->isPlaying());
  EXPECT_EQ(w.effects->hitEffect.effect->transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(w.HealthBar(), 0) << "only the player's health reaches the bar";
}

TEST(Health, TwoHitsInOneStepMoveTheOneHitEffectToTheSecondPointAndRestartIt) {
  CombatWorld w;
  Health* a = w.Enemy("A", {0, 0, 0});
  Health* b = w.Enemy("B", {4, 0, 0});
  w.Steps(1);
  // The first hit makes the copy of the effect, and the three frames after it move its clock on,
  // so that the restart can be seen.
  a->TakeDamage(20, {0, 1, 0.3f});
  w.Steps(3);
  sky::ParticleSystem* effect = w.effects->hitEffect.effect.get();
  ASSERT_NE(effect, nullptr);
  a->TakeDamage(20, {0, 1, 0.3f});
  // The last hit of the step decides where the effect stands, so the point of B wins over that of
  // A.
  b->TakeDamage(20, {4, 1, 0.3f});
  EXPECT_EQ(w.effects->hitEffect.effect.get(), effect) << "still the one copy";
  EXPECT_EQ(effect->transform().position(), Vector3(4, 1, 0.3f));
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_NEAR(effect->time(), 0, 1e-6f);
}

// The strike: 20 for every collider on the target layer within 0.7 m of the point 1 m
// up and 1 m ahead of the attacker, triggers included, one camera kick each.
struct StrikeCase {
  const char* name;
  Vector3 targetAt;        // the target's origin, the attacker at the origin facing +z
  const char* layer;       // the target's layer
  bool secondCollider;     // a trigger collider on the target's object as well
  int damage;
  size_t kicks;
};

class Strike : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(Strike, EveryColliderInReachOnTheTargetLayerTakesTwentyAndKicksTheCamera) {
  const StrikeCase& c = GetParam();
  CombatWorld w;
  Health* attacker = w.Player({0, 0, 0});
  // Built with Fighter and not with Enemy, because the layer is what one of the cases varies.
  Health* target = w.Fighter("Target", c.targetAt, Health::CharType::Enemy, 100, c.layer, "Player");
  if (c.secondCollider) {
    auto* extra = target->gameObject().AddComponent<sky::SphereCollider>();
    extra->isTrigger = true;
    extra->radius = 0.3f;
    extra->center = {0, 1, 0};
  }
  // Puts the colliders at their places in the physics world before the strike searches it.
  w.Steps(1);
  KickRecorder recorder;
  ASSERT_TRUE(attacker->CallOperation("HitBox"));
  EXPECT_EQ(100 - target->currentHealth, c.damage);
  // One kick of 0.2 for each collider hit; for a strike that meets nothing the expected list is
  // empty.
  EXPECT_EQ(recorder.kicks, std::vector<float>(c.kicks, 0.2f));
}

// The strike centre is at z = 1 and a target's box reaches 0.3 m towards it. At 1.95 the near face
// is at 1.65, which is 0.65 m away and within the 0.7; at 2.1 it is at 1.8, which is 0.8 m away
// and missed. Two colliders on one target are counted separately, so it takes 2 x 20 = 40.
INSTANTIATE_TEST_SUITE_P(Health, Strike,
                         ::testing::Values(StrikeCase{"ahead", {0, 0, 1.2f}, "Enemy", false, 20, 1},
                                           StrikeCase{"twoCollidersOnOneTarget", {0, 0, 1.2f}, "Enemy", true, 40, 2},
                                           StrikeCase{"justInReach", {0, 0, 1.95f}, "Enemy", false, 20, 1},
                                           StrikeCase{"outOfReach", {0, 0, 2.1f}, "Enemy", false, 0, 0},
                                           StrikeCase{"behind", {0, 0, -1.2f}, "Enemy", false, 0, 0},
                                           StrikeCase{"anotherLayer", {0, 0, 1.2f}, "Default", false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Health, OneStrikeOnTwoTargetsHitsEachAtTheStrikeCentre) {
  CombatWorld w;
  Health* attacker = w.Player({0, 0, 0});
  // The turn moves the strike centre to (1, 1, 0). The boxes of the two targets begin 0.05 m to
  // either side of it, so both are in reach.
  attacker->transform().SetRotation(sky::Quaternion::Euler(0, 90, 0));  // facing +x
  Health* left = w.Enemy("Left", {1.2f, 0, 0.35f});
  Health* right = w.Enemy("Right", {1.2f, 0, -0.35f});
  w.Steps(1);
  KickRecorder recorder;
  attacker->HitBox();
  EXPECT_EQ(left->currentHealth, 80);
  EXPECT_EQ(right->currentHealth, 80);
  EXPECT_EQ(recorder.kicks, (std::vector<float>{0.2f, 0.2f}));
  // The effect stands at the centre of the strike and not on either target. The small tolerance
  // allows for rounding in the rotation.
  const Vector3 centre = w.effects->hitEffect.effect->transform().position();
  EXPECT_NEAR(centre.x, 1, 1e-4f);
  EXPECT_NEAR(centre.y, 1, 1e-4f);
  EXPECT_NEAR(centre.z, 0, 1e-4f);
}

TEST(Health, AnOrdinaryEnemyIsGoneFourSecondsAfterDeathWhileItsGroupCountsAtOnce) {
  CombatWorld w;
  sky::SceneObject* point = w.world.Create("Point");
  point->AddComponent<EnemyPoint>();
  // Parented to the point before the first frame, because the group counts its members and the
  // members find their group at the start.
  Health* victim = w.Enemy("Victim", {0, 0, 0}, 20, point);
  w.Enemy("Other", {3, 0, 0}, 20, point);
  auto* marker = w.world.Create("Marker", &victim->gameObject())->AddComponent<sky::MinimapMarker>();
  w.Steps(1);
  auto* group = point->GetComponent<EnemyPoint>();
  ASSERT_EQ(group->spawnCount, 2);
  ASSERT_EQ(victim->spwaner.get(), group);
  sky::LogCapture log;
  sky::Handle<sky::SceneObject> body(&victim->gameObject());

  victim->TakeDamage(20, {0, 1, 0});

  // Checked before any frame runs: the group must hear of the death inside TakeDamage and not when
  // the body is removed 4 s later.
  EXPECT_EQ(group->spawnCount, 1);
  EXPECT_TRUE(victim->isDead);
  EXPECT_TRUE(w.sounds->enemyDead->isPlaying());
  EXPECT_FALSE(w.sounds->playerDead->isPlaying());
  EXPECT_EQ(log.Count("death hi ho gaii"), 1);
  w.RunFor(3.9f);
  EXPECT_TRUE(body);
  // The minimap marker of an ordinary enemy stays as long as its body does.
  EXPECT_TRUE(marker->shown());
  w.RunFor(0.2f);
  EXPECT_FALSE(body);
}

TEST(Health, ALeaderStopsSensingFallsItsOwnWayLeavesItsGroupAndStays) {
  CombatWorld w;
  sky::SceneObject* point = w.world.Create("Point");
  // Away from the origin, so that the leader's position inside the group differs from its position
  // in the world. If leaving the group did not keep the world position, the leader would jump, and
  // the check for (12, 0, 0) would fail.
  point->transform().SetPosition({10, 0, 0});
  point->AddComponent<EnemyPoint>();
  Health* leader = w.Enemy("Leader", {12, 0, 0}, 20, point);
  leader->commander = true;
  sky::Handle<sky::MinimapMarker> minimapDot(leader->gameObject().AddComponent<sky::MinimapMarker>());
  sky::SceneObject* detection = w.world.Create("Detection", &leader->gameObject());
  auto* sphere = detection->AddComponent<sky::SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 3;
  detection->AddComponent<sky::SightSensor>();
  w.Steps(1);
  // The sphere sits on a child object, and the leader has found it there by itself at the start.
  ASSERT_EQ(leader->detectCollider.get(), sphere);
  sky::Handle<sky::SightSensor> sensor(detection->GetComponent<sky::SightSensor>());
  sky::Handle<sky::SphereCollider> sphereHandle(sphere);

  leader->TakeDamage(30, {12, 1, 0});
  // The sensor and its sphere are gone only once a frame has passed.
  w.Steps(1);

  EXPECT_FALSE(sensor);
  EXPECT_FALSE(sphereHandle);
  EXPECT_EQ(CombatWorld::Anim(leader).GetInteger(Statics::deathType), 1);
  EXPECT_EQ(leader->gameObject().parent(), nullptr);
  EXPECT_EQ(leader->transform().position(), Vector3(12, 0, 0));
  // The last of its group: the marker lies one metre in front of the body, glowing.
  sky::SceneObject* marker = leader->transform().Find("InterrogationMarker") ?
                                 &leader->transform().Find("InterrogationMarker")->gameObject() : nullptr;
  ASSERT_NE(marker, nullptr);
  // Fighters are created facing +z, so one metre ahead of (12, 0, 0) is (12, 0, 1).
  EXPECT_EQ(marker->transform().position(), Vector3(12, 0, 1));
  EXPECT_TRUE(w.effects->interogationEffect.effect->isPlaying());
  sky::Handle<sky::SceneObject> body(&leader->gameObject());
  sky::Time::SetTimeScale(1);  // the player closes the group's instruction
  w.RunFor(3.9f);
  // Must hold before the next line looks through the handle. The dot goes after 4 s, and the body
  // is still there two seconds later, so the two are removed independently.
  ASSERT_TRUE(minimapDot);
  EXPECT_FALSE(minimapDot->removed());
  w.RunFor(0.2f);
  EXPECT_FALSE(minimapDot) << "off the minimap 4 s after death";
  w.RunFor(2);
  EXPECT_TRUE(body);
}

TEST(Health, ThePlayerLosesFourSecondsAfterTheKillingBlow) {
  CombatWorld w;
  Health* player = w.Player({0, 0, 0}, 20);
  w.Steps(1);
  player->TakeDamage(20, {0, 1, 0});
  EXPECT_TRUE(w.sounds->playerDead->isPlaying());
  w.RunFor(3.9f);
  // CombatWorld empties this status when it is built, so a result left by an earlier test cannot
  // show up here.
  EXPECT_EQ(GameManager::Instance().GameStatus, "");
  EXPECT_FALSE(w.LevelEnded());
  player->TakeDamage(20, {0, 1, 0});  // enemies may keep striking, to no effect
  // Now 4.1 s after the killing blow. Had the second hit restarted the delay, the loss would still
  // be almost four seconds away.
  w.RunFor(0.2f);
  EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
  EXPECT_TRUE(w.LevelEnded()) << "the level check finds the level lost";
  EXPECT_TRUE(player->gameObject().activeInHierarchy()) << "the player stays";
}

TEST(Health, TheGuardsDeathStartsThePrisonerSearch) {
  CombatWorld w;
  Health* guard = w.Enemy("Guard", {0, 0, 0}, 20);
  // The flag, the prisoner component and its dialog are all set before the first frame, and the
  // dialog starts hidden, so seeing it proves that the death opened it.
  guard->isPolice = true;
  auto* prisoner = guard->gameObject().AddComponent<enablePrisoner>();
  sky::SceneObject* dialog = w.world.Create("Mission Dialog");
  dialog->SetActive(false);
  prisoner->Dialog = dialog;
  w.Steps(1);
  guard->TakeDamage(20, {0, 1, 0});
  EXPECT_TRUE(dialog->activeSelf()) << "the search starts with the mission dialog";
  // The time scale is static, so it is put back for the tests that follow.
  sky::Time::SetTimeScale(1);
}

// The player walking into an enemy's trigger volume.
class TriggerWorld {
 public:
  TriggerWorld() {
    enemy = w.Enemy("Enemy", {0, 0, 0});
    sky::SceneObject* detection = w.world.Create("Detection", &enemy->gameObject());
    auto* sphere = detection->AddComponent<sky::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 3;
    player = w.Player({6, 0, 0});
    w.Steps(1);
  }
  void Enter() {
    // Set directly and followed by one frame, in which physics notices the overlap and reports the
    // entry.
    player->transform().SetPosition({2, 0, 0});
    w.Steps(1);
  }
  void Leave() {
    player->transform().SetPosition({6, 0, 0});
    w.Steps(1);
  }
  float Heading() const { return enemy->transform().eulerAngles().y; }

  CombatWorld w;
  Health* enemy = nullptr;
  Health* player = nullptr;
};

TEST(Health, ThePlayerComingInTurnsTheEnemyByTwiceTheStepAndStayingByFiveTimes) {
  TriggerWorld t;
  t.Enter();
  // The player is at +x, 90 degrees from the enemy's heading. Coming in turns it by the fraction 2
  // x 0.02 = 0.04 of that angle, so 3.6 degrees.
  EXPECT_NEAR(t.Heading(), 90 * 2 * 0.02f, 0.05f);
  const float afterEnter = t.Heading();
  sky::Time::SetTimeScale(1);  // the loner's dialogue froze the game; its close button unfreezes it
  t.w.Steps(1);
  // The fraction is now 5 x 0.02 = 0.1 of what is left: 86.4 x 0.1 = 8.64, which brings the
  // heading to about 12.24 degrees.
  EXPECT_NEAR(t.Heading(), afterEnter + (90 - afterEnter) * 5 * 0.02f, 0.05f);
}

TEST(Health, ADeadEnemyDoesNotTurn) {
  TriggerWorld t;
  t.enemy->TakeDamage(100, {0, 1, 0});
  t.Enter();
  t.w.Steps(3);
  EXPECT_NEAR(t.Heading(), 0, 1e-3f);
}

// Who opens a dialogue when the player comes in: an enemy of no group at any time, and a
// gang leader once its group is cleared, dead or alive; never twice.
struct DialogueCase {
  const char* name;
  bool inGroup;
  bool commander;
  bool othersAlive;  // another member of the group still lives
  bool dead;
  bool opens;
};

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, OpensOnceForALonerOrAClearedGroupsLeader) {
  const DialogueCase& c = GetParam();
  CombatWorld w;
  sky::SceneObject* point = w.world.Create("Point");
  point->AddComponent<EnemyPoint>();
  // Without a parent the enemy finds no group, which is what makes it a loner.
  Health* enemy = w.Enemy("Enemy", {0, 0, 0}, 20, c.inGroup ? point : nullptr);
  enemy->commander = c.commander;
  sky::SceneObject* detection = w.world.Create("Detection", &enemy->gameObject());
  auto* sphere = detection->AddComponent<sky::SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 3;
  // Placed 20 m away so that the player does not meet it, yet still counted by the group.
  if (c.inGroup) w.Enemy("Member", {20, 0, 0}, 20, point);
  Health* player = w.Player({6, 0, 0});
  w.Steps(1);
  // The other member has fallen: the count left is this enemy's own, or none when a member
  // that was not counted reported its death too.
  if (c.inGroup && !c.othersAlive) point->GetComponent<EnemyPoint>()->spawnCount = c.dead ? 1 : 0;
  if (c.dead) {
    // A dead leader has lost its detection sphere: the marker's trigger stands in front of it.
    enemy->TakeDamage(20, {0, 1, 0});
    sky::Time::SetTimeScale(1);  // a cleared group's instruction froze the game until closed
    w.Steps(1);
    // The marker appears for a leader whose death left the group empty. The count was set to 1
    // above, and the death brings it to 0.
    if (c.commander && !c.othersAlive) {
      ASSERT_NE(enemy->transform().Find("InterrogationMarker"), nullptr);
    }
  }
  // One place serves both kinds of trigger: it is 1.3 m from the enemy, inside the 3 m sphere of a
  // living one, and about 0.54 m from the marker 1 m in front of a dead one. The two bodies do not
  // touch there.
  player->transform().SetPosition({0.5f, 0, 1.2f});
  w.Steps(1);
  EXPECT_EQ(w.DialogueShown(), c.opens);
  // The enemy remembers that it has been questioned, and where nothing opened it must not be
  // marked.
  EXPECT_EQ(enemy->interogated, c.opens);
  if (c.opens) {
    // The level manager has to know whose dialogue is open.
    EXPECT_EQ(w.level->enemyCommander.get(), enemy);
  }
  w.HideDialogue();
  sky::Time::SetTimeScale(1);
  // Out of the triggers for one frame, so that returning is a real second entry and not just
  // staying inside. The time scale is restored first, because an open dialogue freezes the game.
  player->transform().SetPosition({6, 0, 6});
  w.Steps(1);
  player->transform().SetPosition({0.5f, 0, 1.2f});
  w.Steps(1);
  EXPECT_FALSE(w.DialogueShown()) << "a second entry opens nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Health, Dialogue,
    ::testing::Values(DialogueCase{"lonerAlive", false, false, false, false, true},
                      DialogueCase{"leaderAliveWithItsGang", true, true, true, false, false},
                      DialogueCase{"memberOfAGang", true, false, false, false, false},
                      DialogueCase{"leaderDeadLast", true, true, false, true, true},
                      DialogueCase{"leaderAliveGangCleared", true, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyswing
