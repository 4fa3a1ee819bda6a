/*
 * Tests two animator state behaviours by driving a small controller with triggers and reading what
 * they leave on the character. AddVelocityASB hands a push to the movement component on entering
 * or leaving a state, while ChangeBoolASB switches an animator bool, root motion, the collider and
 * the ground offset. Rig builds the character, and Go fires a trigger and runs the step in which
 * the animator acts on it. A state has to be left with "back" before it can be entered again, so
 * the tests pair the two.
 */
#include <gtest/gtest.h>

#include "../character/HeroWorld.h"
#include "movement/AddVelocityASB.h"
#include "movement/ChangeBoolASB.h"
#include "platform/physics/CapsuleCollider.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::HeroWorld;

// A character without the input handler: its animator plays the behaviours' test
// controller, and the movement component only records the overrides it is given
// (nothing runs its physics step).
struct Rig {
  HeroWorld w;
  sky::SceneObject* object = nullptr;
  sky::Animator* anim = nullptr;
  StateManager* states = nullptr;
  // Stays null when the rig is built without movement; tests of that case must not read it.
  HandleMovement_PLayer* movement = nullptr;
  sky::Rigidbody* body = nullptr;
  sky::CapsuleCollider* capsule = nullptr;

  // Heading is in degrees about the vertical axis: 0 faces +z and 90 faces +x. The closing step
  // lets the animator start before a test sets its first trigger.
  explicit Rig(bool isPlayer = true, bool withMovement = true, float heading = 0) {
    object = w.world.Create("Player");
    object->transform().SetRotation(sky::Quaternion::Euler(0, heading, 0));
    anim = object->AddComponent<sky::Animator>();
    EXPECT_TRUE(anim->SetController(std::string(SKY_TEST_DATA_DIR) + "/behaviours.json").ok());
    capsule = object->AddComponent<sky::CapsuleCollider>();
    states = object->AddComponent<StateManager>();
    states->isPlayer = isPlayer;
    body = object->AddComponent<sky::Rigidbody>();
    // There is no ground under the rig, so gravity would add a fall to the velocities and
    // positions the tests compare.
    body->useGravity = false;
    states->rBody = body;
    states->anim = anim;
    if (withMovement) {
      movement = object->AddComponent<HandleMovement_PLayer>();
      movement->Init(states, nullptr);
    }
    w.Steps(1);
  }
  // Sets a trigger; the animator acts on it in this frame.
  void Go(const char* trigger) {
    anim->SetTrigger(trigger);
    w.Steps(1);
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The entry push runs at force × 0.25 per m/s of forward speed, along the facing.
TEST(AddVelocityASB, EntryPushIsScaledByForwardSpeed) {
  struct Case {
    Vector3 velocity;  // world, the character faces +x
    float speed;
  } cases[] = {
      {{4, 0, 0}, 6},     // 4 m/s forward × 6 × 0.25
      {{-4, 0, 0}, -6},   // backward: a push backward
      {{0, 0, 0}, 0},     // standing: held still
      {{0, 0, 3}, 0},     // sideways motion does not count
      {{2, 0, 5}, 3},
  };
  // A new rig for each case, so no override or velocity carries over from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "velocity " << sky::ToString(c.velocity));
    Rig rig(true, true, 90);
    rig.body->velocity = c.velocity;
    rig.Go("dash");
    HandleMovement_PLayer& m = *rig.movement;
    EXPECT_TRUE(m.overrideForces);
    EXPECT_NEAR(m.overrideSpeed, c.speed, 1e-3f);
    // The direction keeps to the facing even for the backward case; only the speed changes sign,
    // to -6.
    ExpectNear(m.overrideDirection, {1, 0, 0});
    EXPECT_FLOAT_EQ(m.forceOverLife, 0.4f);
    EXPECT_FALSE(m.stopVelocity);
    // The body's own velocity is cleared on entry, after the push speed has been taken from it.
    ExpectNear(rig.body->velocity, Vector3::Zero());
  }
}

TEST(AddVelocityASB, AdditiveDirectionGrowsByOneFacingPerEntry) {
  Rig rig(true, true, 90);
  for (int entry = 1; entry <= 3; ++entry) {
    rig.Go("additive");
    // Facing +x, the stored direction reads (1,0,0), (2,0,0) and (3,0,0) on successive entries: it
    // is neither reset on exit nor normalized.
    ExpectNear(rig.movement->overrideDirection, {float(entry), 0, 0});
    rig.Go("back");
  }
}

TEST(AddVelocityASB, ExitPushUsesTheForceItselfAndTheDirectionAsSet) {
  Rig rig;
  rig.Go("exitPush");
  EXPECT_FALSE(rig.movement->overrideForces) << "nothing on entry";
  rig.Go("back");
  HandleMovement_PLayer& m = *rig.movement;
  EXPECT_TRUE(m.overrideForces);
  EXPECT_FLOAT_EQ(m.overrideSpeed, 5);
  // This rig faces +z, so a direction along +x can only be the one set on the behaviour. The body
  // is at rest, yet the speed is the full 5, so no scaling by forward speed takes place.
  ExpectNear(m.overrideDirection, {1, 0, 0});
  EXPECT_FLOAT_EQ(m.forceOverLife, 0.3f);
  EXPECT_TRUE(m.stopVelocity);
}

TEST(AddVelocityASB, ActsOnlyForThePlayerWithAMovementComponent) {
  Rig notPlayer(false);
  // Forward motion that would give the player a push of 4 × 6 × 0.25 = 6, so a missing override is
  // not just a zero push.
  notPlayer.body->velocity = {0, 0, 4};
  notPlayer.Go("dash");
  EXPECT_FALSE(notPlayer.movement->overrideForces);

  Rig noMovement(true, false);
  // Entry and exit both have to cope with the absent component, and the animator still has to get
  // back to Idle.
  noMovement.Go("dash");
  noMovement.Go("back");
  EXPECT_EQ(noMovement.anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"), true);
}

// The direction follows the facing on every entry before the player is looked for, so a
// behaviour on another character's animator keeps growing its additive direction too.
TEST(AddVelocityASB, TheDirectionIsUpdatedEvenForACharacterThatIsNotThePlayer) {
  Rig notPlayer(/*isPlayer=*/false, true, 90);
  AddVelocityASB* additive = nullptr;
  // The direction is read from the behaviour itself, because the movement component of a character
  // that is not the player receives nothing.
  for (AddVelocityASB* b : notPlayer.anim->GetBehaviours<AddVelocityASB>())
    if (b->additive) additive = b;
  ASSERT_NE(additive, nullptr);
  for (int entry = 1; entry <= 2; ++entry) {
    notPlayer.Go("additive");
    ExpectNear(additive->direction, {float(entry), 0, 0});
    notPlayer.Go("back");
  }
  EXPECT_FALSE(notPlayer.movement->overrideForces);
}

TEST(ChangeBoolASB, RootMotionStateHandsMovementToTheClipWithTheColliderOff) {
  Rig rig;
  rig.Go("roll");
  EXPECT_TRUE(rig.anim->applyRootMotion);
  EXPECT_FALSE(rig.capsule->enabled());
  EXPECT_TRUE(rig.anim->GetBool("rolling"));
  const Vector3 start = rig.object->transform().position();
  rig.w.Steps(10);
  // Gravity is off and no movement step runs, so travel along +z comes from the clip's root
  // motion.
  EXPECT_GT(rig.object->transform().position().z - start.z, 0.1f) << "the clip moves the character";

  // Set by hand during the state, so that the check after the exit shows the behaviour clearing
  // it.
  rig.body->isKinematic = true;
  rig.Go("back");
  EXPECT_FALSE(rig.anim->applyRootMotion);
  EXPECT_TRUE(rig.capsule->enabled());
  EXPECT_FALSE(rig.body->isKinematic) << "leaving always makes the body dynamic";
  EXPECT_FALSE(rig.anim->GetBool("rolling")) << "reset on exit";
}

// The counterpart of the roll state: this one leaves root motion and the collider alone, and what
// it sets on entry is still there after "back".
TEST(ChangeBoolASB, WithoutResetTheBoolAndTheGroundOffsetOutlastTheState) {
  Rig rig;
  rig.Go("mark");
  EXPECT_TRUE(rig.anim->GetBool("marked"));
  EXPECT_FLOAT_EQ(rig.states->groundOffset, 0.25f);
  EXPECT_FALSE(rig.anim->applyRootMotion);
  EXPECT_TRUE(rig.capsule->enabled());
  rig.Go("back");
  EXPECT_TRUE(rig.anim->GetBool("marked"));
  EXPECT_FLOAT_EQ(rig.states->groundOffset, 0.25f);
}

TEST(ChangeBoolASB, WithoutAStateManagerOnlyTheAnimatorAndColliderChange) {
  // Built without Rig, which would add a StateManager. The behaviour has to do its animator and
  // collider work without one.
  HeroWorld w;
  sky::SceneObject* o = w.world.Create("Prop");
  auto* anim = o->AddComponent<sky::Animator>();
  ASSERT_TRUE(anim->SetController(std::string(SKY_TEST_DATA_DIR) + "/behaviours.json").ok());
  auto* capsule = o->AddComponent<sky::CapsuleCollider>();
  w.Steps(1);
  anim->SetTrigger("roll");
  w.Steps(1);
  EXPECT_TRUE(anim->GetBool("rolling"));
  EXPECT_FALSE(capsule->enabled());
  anim->SetTrigger("mark");
  anim->SetTrigger("back");
  // Two steps, so that the two triggers set together can be acted on one after the other.
  w.Steps(2);
  EXPECT_TRUE(anim->GetBool("marked"));
}

}  // namespace
}  // namespace skyswing
