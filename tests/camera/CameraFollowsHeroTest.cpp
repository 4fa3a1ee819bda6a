// The rig template behind the hero template, driven by scripted input: the pairing the
// playground is built from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GameStartup.h"
#include "EngineFixture.h"
#include "camera/CameraComponents.h"
#include "camera/CameraManager.h"
#include "character/CharacterComponents.h"
#include "character/StateManager.h"
#include "missions/MissionComponents.h"
#include "movement/MovementComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateRef.h"

namespace skyswing {
namespace {

using sky::Vector3;

constexpr float kWalk = 2;  // seconds of "Vertical" held at 1

struct HeroAndRig {
  explicit HeroAndRig(float groundSize = 80) {
    RegisterAllComponents();  // as the game does at start-up
    world.engine().AddModule(std::make_unique<sky::Input>());
    sky::SceneObject* ground = world.Create("Ground");
    ground->SetLayer(sky::Layers::NameToLayer("Ground"));
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<sky::BoxCollider>()->size = {groundSize, 1, groundSize};
    hero = world.scene().Instantiate(sky::TemplateRef("hero/Hero.json"));
    rig = world.scene().Instantiate(sky::TemplateRef("camera/CameraRig.json"));
    cam = rig->GetComponent<CameraManager>();
    cam->target = hero;
  }
  ~HeroAndRig() { sky::Input::Script().ReleaseAll(); }
  void Walk(float seconds) {
    sky::Input::Script().SetAxis("Vertical", 1);
    world.RunFor(seconds, sky::Time::kFixedStep);
    sky::Input::Script().SetAxis("Vertical", 0);
  }
  Vector3 heroPosition() const { return hero->transform().position(); }

  sky::test::EngineFixture world;
  sky::SceneObject* hero = nullptr;
  sky::SceneObject* rig = nullptr;
  CameraManager* cam = nullptr;
};

TEST(CameraFollowsHero, TheHeroWalksAlongTheViewAndTheCameraKeepsUp) {
  struct Case {
    float lookAngle;  // degrees: the rig's heading
    Vector3 along;    // where the hero should go
  };
  const Case cases[] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {-90, {-1, 0, 0}}};
  for (const Case& c : cases) {
    HeroAndRig w;
    w.cam->lookAngle = c.lookAngle;
    w.world.RunFor(1, sky::Time::kFixedStep);  // the rig turns to its heading
    ASSERT_EQ(w.cam->states.get(), w.hero->GetComponent<StateManager>());
    const Vector3 start = w.heroPosition();
    w.Walk(kWalk);
    const Vector3 moved = w.heroPosition() - start;
    EXPECT_GT(Vector3::Dot(moved, c.along), 3) << c.lookAngle;
    EXPECT_LT(std::fabs(Vector3::Dot(moved, Vector3::Cross(Vector3::Up(), c.along))), 0.5f) << c.lookAngle;
    w.world.RunFor(2, sky::Time::kFixedStep);  // stops; the rig catches up
    EXPECT_LT(Vector3::Distance(w.rig->transform().position(), w.heroPosition() + w.cam->targetPosOffset), 0.1f)
        << c.lookAngle;
  }
}

TEST(CameraFollowsHero, APillarBehindTheHeroPullsTheCameraIn) {
  HeroAndRig w;
  w.world.RunFor(3, sky::Time::kFixedStep);  // the rig rises from the feet to the head
  const float free = w.cam->cameraTrans->transform().localPosition().z;
  EXPECT_NEAR(free, -4.5f, 1e-2f);
  // A pillar 3 m behind the hero's head, on the wall layer.
  sky::SceneObject* pillar = w.world.Create("Pillar");
  pillar->SetLayer(sky::Layers::NameToLayer("Obstical"));
  pillar->transform().SetPosition(w.heroPosition() + Vector3(0, 2, -3.5f));
  pillar->AddComponent<sky::BoxCollider>()->size = {1, 4, 1};
  w.world.RunFor(2, sky::Time::kFixedStep);
  EXPECT_NEAR(w.cam->cameraTrans->transform().localPosition().z, -2, 0.05f);
}

// The view tilts down with a falling hero (the fall drift follows twice the fall speed),
// and only then: a hero on the ground does not fall, standing or walking.
TEST(CameraFollowsHero, TheViewKeepsItsTiltOnTheGroundAndDipsInAFall) {
  struct Case {
    const char* name;
    float seconds;
    float vertical;   // "Vertical" held
    float startHeight;  // metres above the ground
    float minTilt, maxTilt;  // degrees the tilt changes by over the run
  };
  const Case cases[] = {
      {"standing three minutes", 180, 0, 0, -1, 1},
      {"walking thirty seconds", 30, 1, 0, -2, 2},
      {"falling from 30 m", 1.5f, 0, 30, 3, 90},
  };
  constexpr float kFrame = 0.1f;  // five steps a frame: the drift is a per-step matter
  for (const Case& c : cases) {
    HeroAndRig w(/*groundSize=*/400);
    w.hero->transform().SetPosition({0, c.startHeight, 0});
    w.world.Frames(1, sky::Time::kFixedStep);
    const float start = w.cam->tiltAngle;
    sky::Input::Script().SetAxis("Vertical", c.vertical);
    w.world.RunFor(c.seconds, kFrame);
    sky::Input::Script().SetAxis("Vertical", 0);
    const float change = w.cam->tiltAngle - start;
    EXPECT_GE(change, c.minTilt) << c.name;
    EXPECT_LE(change, c.maxTilt) << c.name;
    if (c.vertical != 0) {
      EXPECT_GT(w.heroPosition().z, 60) << c.name << ": the hero walked";
    }
  }
}

}  // namespace
}  // namespace skyswing
