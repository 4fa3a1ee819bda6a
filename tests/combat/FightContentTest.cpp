// The fights with the game's own content: the hero's template with its controller and
// clips (whose events strike and shoot), the enemy and leader templates, a navigation
// mesh built from the colliders, and the effects manager.
#include <gtest/gtest.h>

#include "HeroWorld.h"
#include "character/Statics.h"
#include "combat/EffectsManager.h"
#include "combat/EnemyModel.h"
#include "combat/Health.h"
#include "platform/ai/EnemyAIController.h"
#include "platform/ai/NavMeshAgent.h"
#include "platform/ai/NavMeshSurface.h"
#include "platform/animation/Animator.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::HeroWorld;

// Adds to the hero's world what a fight needs: the effects for hits and interrogations, and a
// navigation surface for the enemies to walk on. The ground itself comes from Stage or Ground,
// which each test calls first.
class FightWorld : public HeroWorld {
 public:
  FightWorld() {
    sky::SceneObject* managers = world.Create("Effects");
    auto* effects = managers->AddComponent<EffectsManager>();
    effects->hitEffect.prefab = sky::TemplateRef("effects/HitEffect.json");
    effects->interogationEffect.prefab = sky::TemplateRef("effects/InterrogationEffect.json");
    managers->AddComponent<sky::NavMeshSurface>()->settings.walkableLayers = sky::LayerMask::GetMask({"Ground"});
  }
  // The default heading of 180 degrees faces -z, so an enemy placed ahead of the origin on +z
  // looks back at it.
  Health* Enemy(const char* templ, const Vector3& at, float heading = 180) {
    sky::SceneObject* o = scene().Instantiate(sky::TemplateRef(templ), at, sky::Quaternion::Euler(0, heading, 0));
    return o->GetComponent<Health>();
  }
  // One frame with the button down and one with it up, because the fight actions answer to the
  // release.
  void Release(const char* button) {
    Button(button, true);
    Steps(1);
    Button(button, false);
    Steps(1);
  }
  Health& heroHealth() const { return *hero->GetComponent<Health>(); }
};

// OnHit is static and outlives the test, and the subscribed function holds this object's address,
// so the destructor has to take it off again.
struct KickCount {
  KickCount() { id = Health::OnHit.Subscribe([this](float) { ++kicks; }); }
  ~KickCount() { Health::OnHit.Unsubscribe(id); }
  int kicks = 0;
  int id = 0;
};

TEST(FightContent, TheHerosPunchLandsThroughItsAnimationAndKicksTheCamera) {
  FightWorld w;
  w.Stage();
  Health* thug = w.Enemy("enemies/Enemy.json", {0, 0, 1.3f});
  thug->GetComponent<sky::EnemyAIController>()->SetEnabled(false);  // it only takes the blow
  w.Steps(2);
  KickCount camera;
  w.Release("Fire1");
  w.RunFor(0.5f);
  // A blow takes 20, and this enemy's template starts it with 60. The web shot in the next test
  // takes 10 from the same 60.
  EXPECT_EQ(thug->currentHealth, 40);
  EXPECT_EQ(camera.kicks, 1);
  EXPECT_TRUE(w.anim().GetBool(Statics::onCombat)) << "the punch puts the hero in combat";
}

TEST(FightContent, InCombatAWebShotLeavesTheRightHandAndHitsTheEnemyItTurnedTo) {
  FightWorld w;
  w.Stage();
  // About 5.7 m away at 45 degrees: too far for the punch, near enough to be aimed at, and off the
  // hero's first heading, so the turn can be measured.
  Health* thug = w.Enemy("enemies/Enemy.json", {4, 0, 4});
  thug->GetComponent<sky::EnemyAIController>()->SetEnabled(false);
  w.Steps(2);
  w.Release("Fire1");  // a punch into the air: now in combat
  // Also longer than the 0.6 s gate between web shots, so the next release is not refused.
  w.RunFor(0.8f);
  ASSERT_TRUE(w.states().onCombat);
  w.Release("Submit");
  sky::SceneObject* shot = nullptr;
  // Looks after each single frame to catch the shot while it is still close to the hand. At 25 m/s
  // it covers 0.5 m in a step of 0.02 s, which the 0.6 m allowed below takes in.
  for (int i = 0; i < 40 && !shot; ++i) {
    w.Steps(1);
    shot = w.scene().Find("WebShot");
  }
  ASSERT_NE(shot, nullptr) << "the web-shot animation's event launches it";
  const Vector3 hand = w.anim().GetBoneTransform(sky::HumanBone::RightHand)->position();
  EXPECT_LT(Vector3::Distance(shot->transform().position(), hand), 0.6f);
  EXPECT_NEAR(w.hero->transform().eulerAngles().y, 45, 1) << "turned to the enemy";
  // The shot needs about 0.23 s for the 5.7 m, so half a second is ample for it to arrive.
  w.RunFor(0.5f);
  EXPECT_EQ(thug->currentHealth, 50);
}

TEST(FightContent, ABlowMakesTheHeroFlinchAndLeavesItInCombat) {
  FightWorld w;
  w.Stage();
  w.heroHealth().TakeDamage(20, w.position() + Vector3::Up());
  w.Steps(2);
  const sky::AnimatorStateInfo now = w.anim().GetCurrentAnimatorStateInfo(0);
  const sky::AnimatorStateInfo next = w.anim().GetNextAnimatorStateInfo(0);
  // Two frames after the blow the animator may still be blending into the flinch or may already be
  // in it, so either place counts.
  EXPECT_TRUE(now.IsName("Flinch") || next.IsName("Flinch"));
  w.RunFor(0.6f);
  EXPECT_TRUE(w.anim().GetCurrentAnimatorStateInfo(0).IsName("CombatStance"));
  EXPECT_TRUE(w.states().onCombat);
}

TEST(FightContent, AThugFallsOnItsBackAndALeaderTallerFallsForwardAndStays) {
  FightWorld w;
  w.Ground();
  Health* thug = w.Enemy("enemies/Enemy.json", {0, 0, 0});
  Health* leader = w.Enemy("enemies/GangLeader.json", {4, 0, 0});
  w.Steps(2);
  ASSERT_TRUE(leader->commander);
  EXPECT_GT(leader->GetComponent<EnemyModel>()->height, thug->GetComponent<EnemyModel>()->height + 0.2f);
  // Measured on the head bone and not read from the model's height, so it shows that the skeleton
  // really is taller, and later that the body really lies down.
  const auto headHeight = [](Health* h) {
    return h->GetComponent<sky::Animator>()->GetBoneTransform(sky::HumanBone::Head)->position().y;
  };
  EXPECT_GT(headHeight(leader), headHeight(thug) + 0.2f);
  // Both blows are meant to kill at once, so the two deaths start in the same frame and can be
  // followed on one clock.
  thug->TakeDamage(100, {0, 1, 0});
  leader->TakeDamage(200, {4, 1, 0});
  w.RunFor(0.5f);
  sky::Handle<sky::SceneObject> thugBody(&thug->gameObject()), leaderBody(&leader->gameObject());
  EXPECT_TRUE(thug->GetComponent<sky::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("DeathBack"));
  EXPECT_TRUE(leader->GetComponent<sky::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("DeathForward"));
  // Now 2.5 s after the deaths: the falls are over and the thug's body is still there to be
  // measured. The next two seconds pass the 4 s after which an ordinary enemy is removed.
  w.RunFor(2);
  EXPECT_LT(headHeight(thug), 0.5f) << "lying down";
  EXPECT_LT(headHeight(leader), 0.5f);
  w.RunFor(2);
  EXPECT_FALSE(thugBody);
  EXPECT_TRUE(leaderBody);
}

TEST(FightContent, AnEnemyStandsStillForTwoSecondsThenComesToStrike) {
  FightWorld w;
  w.Stage();
  Health* thug = w.Enemy("enemies/Enemy.json", {0, 0, 8});
  const Vector3 start = thug->transform().position();
  w.RunFor(1.9f);
  EXPECT_LT(Vector3::Distance(thug->transform().position(), start), 0.05f);
  EXPECT_TRUE(thug->GetComponent<sky::EnemyAIController>()->alerted());
  w.RunFor(4);
  EXPECT_LT(HeroWorld::Flat(thug->transform().position() - w.position()).Magnitude(), 1.6f);
  EXPECT_LT(w.heroHealth().currentHealth, 200) << "its punch's event struck the hero";
  // Each punch takes 20, so whatever number has landed, the loss is a multiple of it: three
  // punches leave 140.
  EXPECT_EQ((200 - w.heroHealth().currentHealth) % 20, 0);
}

}  // namespace
}  // namespace skyswing
