#include "platform/ai/EnemyAIController.h"

#include <gtest/gtest.h>

#include "AiWorld.h"

namespace sky {
namespace {

using Mode = EnemyAIController::Mode;
using test::AiWorld;

// What the sensor sees of a target at a place, the sensor at the origin facing +z with a
// 15 m range, a 120° cone and a 2 m detection sphere; a wall across z = 3 for some cases.
struct SightCase {
  const char* name;
  Vector3 target;
  bool wall;
  bool sees;
};

class Sight : public ::testing::TestWithParam<SightCase> {};

TEST_P(Sight, InRangeInTheConeWithAClearLineOrAlwaysInTheSphere) {
  const SightCase& c = GetParam();
  AiWorld w;
  w.Ground();
  if (c.wall) w.Box("Wall", {0, 1.5f, 3}, {12, 3, 0.6f}, "Obstical");
  SceneObject* walker = w.Walker("Walker", {0, 0, 0});
  SceneObject* target = w.Target(c.target);
  w.Steps(1);
  const SightSensor* sensor = walker->GetComponentInChildren<SightSensor>();
  EXPECT_EQ(sensor->CanSee(*target), c.sees);
}

INSTANTIATE_TEST_SUITE_P(SightSensor, Sight,
                         ::testing::Values(SightCase{"ahead", {0, 0, 8}, false, true},
                                           SightCase{"beyondRange", {0, 0, 16}, false, false},
                                           SightCase{"insideTheCone", {6, 0, 5}, false, true},    // 50° off
                                           SightCase{"outsideTheCone", {8, 0, 3}, false, false},  // 69° off
                                           SightCase{"behind", {0, 0, -8}, false, false},
                                           SightCase{"behindAWall", {0, 0, 8}, true, false},
                                           SightCase{"closeBehindInTheSphere", {0, 0, -1.5f}, false, true},
                                           SightCase{"justBeyondTheSphereBehind", {0, 0, -2.3f}, false, false},
                                           SightCase{"closeBeyondAWallInTheSphere", {0, 0, 1.9f}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A detection sphere switched off detects nothing: a target close behind is not seen,
// one ahead still is (by the cone).
TEST(SightSensorTest, ASwitchedOffSphereDetectsNothing) {
  AiWorld w;
  w.Ground();
  SceneObject* walker = w.Walker("Walker", {0, 0, 0});
  SceneObject* behind = w.Target({0, 0, -1.5f});
  w.Steps(1);
  const SightSensor* sensor = walker->GetComponentInChildren<SightSensor>();
  ASSERT_TRUE(sensor->InDetectionSphere(*behind));
  sensor->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_FALSE(sensor->InDetectionSphere(*behind));
  EXPECT_FALSE(sensor->CanSee(*behind));
}

class Hunt {
 public:
  Hunt() {
    w.Ground();
    w.Wall();
    walker = w.Walker("Walker", {0, 0, -6});
    ai = walker->GetComponent<EnemyAIController>();
    agent = walker->GetComponent<NavMeshAgent>();
  }
  Animator& anim() const { return *walker->GetComponent<Animator>(); }
  // Attack triggers set over `seconds`, each one taken away as soon as it is seen.
  int AttacksOver(float seconds) {
    int count = 0;
    for (int i = 0; i < static_cast<int>(seconds / Time::kFixedStep + 0.5f); ++i) {
      w.Steps(1);
      if (anim().GetBool("attack")) {
        ++count;
        anim().ResetTrigger("attack");
      }
    }
    return count;
  }
  float Gap() const { return AiWorld::Flat(target->transform().position() - walker->transform().position()).Magnitude(); }

  AiWorld w;
  SceneObject* walker = nullptr;
  SceneObject* target = nullptr;
  EnemyAIController* ai = nullptr;
  NavMeshAgent* agent = nullptr;
};

TEST(EnemyAIController, BehindAWallTheHeroIsNotSeenAndNobodyMoves) {
  Hunt h;
  h.target = h.w.Target({0, 0, 6});
  h.agent->SetEnabled(true);
  h.w.RunFor(4);
  EXPECT_FALSE(h.ai->alerted());
  EXPECT_EQ(h.ai->mode(), Mode::Idle);
  EXPECT_LT(Vector3::Distance(h.walker->transform().position(), {0, 0, -6}), 0.05f);
}

TEST(EnemyAIController, TheOneWhoSeesTheHeroCallsThoseNearButNotThoseFar) {
  Hunt h;
  h.target = h.w.Target({4, 0, -2});  // in sight of the walker
  // Facing away from the hero: they cannot see it themselves.
  SceneObject* near = h.w.Walker("Near", {-3, 0, -9}, 180);
  SceneObject* far = h.w.Walker("Far", {-9, 0, -14}, 180);
  h.w.Steps(3);
  ASSERT_TRUE(h.ai->alerted());
  EXPECT_TRUE(near->GetComponent<EnemyAIController>()->alerted());
  EXPECT_FALSE(far->GetComponent<EnemyAIController>()->alerted());
}

TEST(EnemyAIController, NoEnemyWalksBeforeItsAgentIsEnabled) {
  Hunt h;
  h.target = h.w.Target({4, 0, -2});
  h.w.RunFor(2);
  EXPECT_TRUE(h.ai->alerted());
  EXPECT_EQ(h.walker->transform().position(), Vector3(0, 0, -6));
  h.agent->SetEnabled(true);
  h.w.RunFor(3);
  EXPECT_NEAR(h.Gap(), h.ai->fightingDistance, h.ai->reachTolerance);
  EXPECT_EQ(h.ai->mode(), Mode::Fight);
}

TEST(EnemyAIController, OnceItHasSeenTheHeroItFindsItsWayRoundTheWallAndStrikesAtASteadyPace) {
  Hunt h;
  h.target = h.w.Target({5, 0, -2});  // in sight, off to the right
  h.agent->SetEnabled(true);
  h.w.Steps(2);
  ASSERT_TRUE(h.ai->alerted());
  h.target->transform().SetPosition({0, 0, 5});  // the hero slips behind the wall
  float furthestOut = 0;
  for (int i = 0; i < 8 * 50 && h.ai->mode() != Mode::Fight; ++i) {
    h.w.Steps(1);
    furthestOut = std::max(furthestOut, std::abs(h.walker->transform().position().x));
  }
  ASSERT_EQ(h.ai->mode(), Mode::Fight);
  EXPECT_GT(furthestOut, 6) << "it went round an end of the wall";
  EXPECT_GT(h.walker->transform().position().z, 0.3f);
  EXPECT_NEAR(h.Gap(), h.ai->fightingDistance, h.ai->reachTolerance);
  // Facing the hero, it strikes after a short wait and then once every interval.
  EXPECT_EQ(h.AttacksOver(5.0f), 4);  // at 0.4, 1.9, 3.4 and 4.9 s
  const Vector3 toHero = AiWorld::Flat(h.target->transform().position() - h.walker->transform().position());
  EXPECT_LT(Vector3::Angle(h.walker->transform().forward(), toHero), 5);
}

TEST(EnemyAIController, AHitReactionInterruptsAndADeadTargetEndsTheFight) {
  Hunt h;
  h.target = h.w.Target({0, 0, -4.8f});  // in reach at once
  h.agent->SetEnabled(true);
  ASSERT_EQ(h.AttacksOver(1.4f), 1);  // at 0.4 s; the next one is due at 1.9 s
  ASSERT_EQ(h.ai->mode(), Mode::Fight);
  h.anim().SetTrigger("TriggerReaction");
  h.w.Steps(2);
  ASSERT_TRUE(h.anim().GetCurrentAnimatorStateInfo(0).IsName("HitReaction"));
  EXPECT_EQ(h.AttacksOver(0.9f), 0) << "not while reacting";
  EXPECT_EQ(h.AttacksOver(1.7f), 1) << "a full interval after the reaction";

  h.target->GetComponent<Animator>()->SetBool("isDead", true);
  h.w.Steps(1);
  EXPECT_EQ(h.ai->mode(), Mode::Stopped);
  EXPECT_FALSE(h.agent->enabled());
  EXPECT_EQ(h.AttacksOver(3), 0);
}

TEST(EnemyAIController, ADeadEnemyStopsForGood) {
  Hunt h;
  h.target = h.w.Target({4, 0, -2});
  h.agent->SetEnabled(true);
  h.w.Steps(5);
  h.anim().SetBool("isDead", true);
  const Vector3 where = h.walker->transform().position();
  h.w.RunFor(2);
  EXPECT_EQ(h.ai->mode(), Mode::Stopped);
  EXPECT_LT(Vector3::Distance(h.walker->transform().position(), where), 0.1f);
}

}  // namespace
}  // namespace sky
