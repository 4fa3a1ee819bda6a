/*
 * Feeds scripted axes and buttons to a hero built from its template and reads back what arrives in
 * the state manager, the movement component and the animator. A typical test makes a fresh
 * HeroWorld, places camera and hero, runs a step so that start-up links the components, then sets
 * the input and steps again before checking. The number of steps matters: some decisions use
 * values from the step before, so they show up later than the raw axis does.
 */
#include "character/InputHandler.h"

#include <gtest/gtest.h>

#include "HeroWorld.h"
#include "combat/CombatHandler.h"
#include "combat/Health.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::HeroWorld;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(InputHandler, StartUpAssemblesThePlayer) {
  HeroWorld w;
  CameraManager* camera = w.Camera();
  w.Ground();
  w.Hero({0, 0, 0});
  // A single step is all that start-up gets: the links checked below must be complete after it.
  w.Steps(1);
  InputHandler& ih = w.input();
  EXPECT_EQ(ih.states.get(), &w.states());
  EXPECT_EQ(ih.hMove.get(), &w.movement());
  EXPECT_EQ(ih.combatHandler.get(), w.hero->GetComponent<CombatHandler>());
  EXPECT_EQ(ih.health.get(), w.hero->GetComponent<Health>());
  EXPECT_EQ(ih.camManager.get(), camera);
  // The link runs both ways: the handler finds the camera and also makes the hero its target, even
  // though this rig's follow logic is switched off.
  EXPECT_EQ(camera->target.get(), w.hero);
  EXPECT_EQ(w.movement().ih.get(), &ih);
  EXPECT_EQ(w.movement().rb.get(), &w.body());
  EXPECT_FALSE(w.anim().applyRootMotion);
}

TEST(InputHandler, EverySkinnedMeshOfThePlayerKeepsUpdatingOffScreen) {
  HeroWorld w;
  w.Camera();
  w.Ground();
  w.Hero({0, 0, 0});
  sky::SceneObject* cape = w.world.Create("Cape", w.hero);
  sky::SceneObject* hood = w.world.Create("Hood", cape);
  hood->SetActive(false);  // inactive meshes count too
  // The three renderers sit on the hero itself, on a child and on an inactive grandchild, so the
  // search must include its own object, go deeper than one level and not skip inactive ones.
  auto* onHero = w.hero->AddComponent<sky::SkinnedMeshRenderer>();
  auto* onCape = cape->AddComponent<sky::SkinnedMeshRenderer>();
  auto* onHood = hood->AddComponent<sky::SkinnedMeshRenderer>();
  auto* elsewhere = w.world.Create("Bystander")->AddComponent<sky::SkinnedMeshRenderer>();
  w.Steps(1);
  EXPECT_TRUE(onHero->updateWhenOffscreen);
  EXPECT_TRUE(onCape->updateWhenOffscreen);
  EXPECT_TRUE(onHood->updateWhenOffscreen);
  EXPECT_FALSE(elsewhere->updateWhenOffscreen) << "only the player's meshes";
}

// The facing limit is strict: a direction exactly at the threshold is outside it.
TEST(InputHandler, InAngleIsTrueOnlyStrictlyInsideTheThreshold) {
  HeroWorld w;
  w.Stage(30);
  // The hero is staged at 30 degrees, so a check against the world's z axis in place of its facing
  // would give wrong answers.
  const Vector3 facing = w.hero->transform().forward();
  struct Case {
    float degrees;  // the direction's heading from the facing
    float threshold;
    bool inside;
  } cases[] = {{49, 50, true}, {0, 50, true}, {51, 50, false}, {-51, 50, false}, {180, 50, false}};
  // The case of -51 shows that the angle has no sign: compared as a signed number, -51 < 50 would
  // count as inside.
  for (const Case& c : cases) {
    const Vector3 d = sky::Quaternion::Euler(0, c.degrees, 0) * facing;
    EXPECT_EQ(w.input().InAngle(d, c.threshold), c.inside) << c.degrees;
  }
  for (float degrees : {50.0f, 20.0f, -35.0f}) {
    const Vector3 d = sky::Quaternion::Euler(0, degrees, 0) * facing;
    // Rotating by 50 degrees need not give back exactly 50 after rounding, so the limit is
    // measured from the vectors themselves.
    const float exactly = Vector3::Angle(facing, d);  // the threshold right at the direction
    EXPECT_FALSE(w.input().InAngle(d, exactly)) << degrees;
    EXPECT_TRUE(w.input().InAngle(d, exactly + 0.01f)) << degrees;
  }
}

TEST(InputHandler, AHealthGivenInTheEditorIsKept) {
  HeroWorld w;
  w.Camera();
  w.Ground();
  w.Hero({0, 0, 0});
  // The hero's template gives its Health and points the input handler at it.
  Health* own = w.hero->GetComponent<Health>();
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(w.input().health.get(), own);
  w.Steps(1);
  // Start-up must use the Health it was given: neither add a second one nor point the handler
  // elsewhere.
  EXPECT_EQ(w.hero->GetComponents<Health>().size(), 1u);
  EXPECT_EQ(w.input().health.get(), own);
}

TEST(InputHandler, DeathStopsTheLoopsAndKeepsTheLastInput) {
  HeroWorld w;
  w.Stage();
  HeroWorld::Axis("Horizontal", 1);
  w.Steps(1);
  EXPECT_FLOAT_EQ(w.states().horizontal, 1);
  w.input().health->isDead = true;
  HeroWorld::Axis("Horizontal", -1);
  // The axis now reads -1, so a handler still at work would overwrite the stored 1 in these steps.
  w.Steps(3);
  EXPECT_FLOAT_EQ(w.states().horizontal, 1);
  EXPECT_FLOAT_EQ(w.input().horizontal, 1);
}

// Heading 90°: the camera looks along +x, its right is -z.
TEST(InputHandler, MoveDirectionIsCameraRelativeAndTheAirForcesForwardInput) {
  // The direction is h * right + v * forward, normalized. With forward (1, 0, 0) and right (0, 0,
  // -1), h = v = 1 gives (1, 0, -1), scaled to about (0.71, 0, -0.71). In the air v is replaced by
  // 1, so a stick pulled back to -1 still yields (1, 0, 0), while h passes through unchanged.
  struct Case {
    const char* what;
    bool grounded;
    float h, v;
    float vertical;  // what the state manager receives
    Vector3 direction;
  } cases[] = {
      {"standing, no input", true, 0, 0, 0, {0, 0, 0}},
      {"standing, forward", true, 0, 1, 1, {1, 0, 0}},
      {"standing, diagonal", true, 1, 1, 1, Vector3(1, 0, -1).Normalized()},
      {"in the air, no input", false, 0, 0, 1, {1, 0, 0}},
      {"in the air, stick back", false, 0, -1, 1, {1, 0, 0}},
      {"in the air, sideways", false, 1, 0, 1, Vector3(1, 0, -1).Normalized()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeroWorld w;
    w.Camera(90);
    w.Ground();
    // Gives the ground's collider a step to join the physics world before the hero is put on it.
    w.Steps(1);
    // From 30 m up, the four steps that follow are far too few for the hero to land.
    w.Hero({0, c.grounded ? 0.0f : 30.0f, 0});
    w.Steps(3);
    HeroWorld::Axis("Horizontal", c.h);
    HeroWorld::Axis("Vertical", c.v);
    w.Steps(1);
    EXPECT_FLOAT_EQ(w.states().vertical, c.vertical);
    EXPECT_FLOAT_EQ(w.states().horizontal, c.h);
    ExpectNear(w.states().moveDirection, c.direction);
  }
}

// specialType ends at 10 while running with move input, else at 11.
TEST(InputHandler, RunDecidesTheSpecialType) {
  struct Case {
    const char* what;
    float v;
    bool runButton, autoRun, wallAhead, angleCheck, facingAway;
    bool run;
    int specialType;
  } cases[] = {
      {"no input", 0, false, false, false, false, false, false, 11},
      {"no input, run button", 0, true, false, false, false, false, false, 11},
      {"walking", 1, false, false, false, false, false, false, 11},
      {"running", 1, true, false, false, false, false, true, 10},
      {"auto-run", 1, false, true, false, false, false, true, 10},
      {"running into a wall", 1, true, false, true, false, false, false, 11},
      {"running away from the facing, angle check off", 1, true, false, false, false, true, true, 10},
      {"running away from the facing, angle check on", 1, true, false, false, true, true, false, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeroWorld w;
    // The camera heads along 0 degrees, so a hero staged at 180 has its back to the direction that
    // forward input gives.
    w.Stage(c.facingAway ? 180.0f : 0.0f);
    w.states().autoRun = c.autoRun;
    w.movement().doAngleCheck = c.angleCheck;
    // Centred at z = 0.5 and 0.3 thick, the wall has its near face 0.35 m in front of the hero.
    if (c.wallAhead) w.Box("Wall", {0, 1, 0.5f}, {4, 2, 0.3f}, "Obstical");
    w.Steps(1);  // colliders join the physics world in the step after they are made
    HeroWorld::Axis("Vertical", c.v);
    HeroWorld::Button("Fire3", c.runButton);
    w.Steps(2);  // the wall is seen by the first tick, the run decided in the second
    EXPECT_EQ(w.states().run, c.run);
    // walk depends on the button and autoRun alone, so it is not the opposite of run: with the
    // button held but no move input, or with a wall ahead, both are false.
    EXPECT_EQ(w.states().walk, !(c.runButton || c.autoRun));
    EXPECT_EQ(w.anim().GetInteger(Statics::specialType), c.specialType);
  }
}

TEST(InputHandler, WalkingForcesTheMoveDirectionInAngle) {
  struct Case {
    float facing;  // degrees from the camera's heading
    bool runButton;
    bool onAngle;
  } cases[] = {
      {0, false, true},  {0, true, true},    {49, true, true},
      {180, true, false}, {180, false, true}, {60, false, true},
  };
  // While running, the flag depends on the facing: 0 and 49 degrees pass, 180 does not. While
  // walking it is true whatever the facing, as the cases at 60 and 180 show.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << ", run " << c.runButton);
    HeroWorld w;
    w.Stage(c.facing);
    HeroWorld::Button("Fire3", c.runButton);
    w.Steps(1);  // walk is read from the previous step
    HeroWorld::Axis("Vertical", 1);
    w.input().SetEnabled(true);
    w.Steps(1);
    EXPECT_EQ(w.states().onAngle_MoveDir, c.onAngle);
  }
}

// With the game's camera rig: the input handler gives it the hero, the rig follows, and
// the hero walks along the rig's heading.
TEST(InputHandler, TheFollowCameraFollowsTheHeroItWalksWith) {
  // Built by hand and not with Stage, whose camera has its follow logic switched off.
  HeroWorld w;
  w.Ground();
  w.Sounds();
  w.Steps(1);
  sky::SceneObject* rig = w.scene().Instantiate(sky::TemplateRef("camera/CameraRig.json"));
  ASSERT_NE(rig, nullptr);
  w.Hero({0, 0, 0});
  w.Steps(5);
  EXPECT_EQ(CameraManager::singelton->target.get(), w.hero);
  HeroWorld::Axis("Vertical", 1);
  w.RunFor(3);
  const Vector3 heading = rig->transform().forward();
  const Vector3 walked = HeroWorld::Flat(w.position());
  // The distance is checked first because the direction of a very short walk would mean little. A
  // dot product of 0.99 then allows about 8 degrees between path and heading.
  EXPECT_GT(walked.Magnitude(), 8);
  EXPECT_GT(Vector3::Dot(walked.Normalized(), HeroWorld::Flat(heading).Normalized()), 0.99f);
  EXPECT_LT(Vector3::Distance(HeroWorld::Flat(rig->transform().position()), walked), 2.5f) << "the rig follows";
}

TEST(InputHandler, ButtonsReachTheStateManager) {
  HeroWorld w;
  w.Stage();
  HeroWorld::Button("Fire1", true);
  HeroWorld::Button("Submit", true);
  HeroWorld::Button("Fire3", true);
  w.Steps(1);
  EXPECT_TRUE(w.states().swingInput);
  EXPECT_FALSE(w.states().attackInput);
  // Fire3 stays held while the other two go up, so the inputs that turn true next come from the
  // releases.
  HeroWorld::Button("Fire1", false);
  HeroWorld::Button("Submit", false);
  w.Steps(1);
  EXPECT_TRUE(w.states().attackInput) << "released in this frame";
  EXPECT_TRUE(w.states().webInput);
  // With no button changed, the release must not be reported again: each one lasts a single step.
  w.Steps(1);
  EXPECT_FALSE(w.states().attackInput);
  EXPECT_FALSE(w.states().webInput);
}

}  // namespace
}  // namespace skyswing
