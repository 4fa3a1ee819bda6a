#include "movement/WorldBounds.h"

#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "GameStartup.h"
#include "camera/CameraManager.h"
#include "character/StateManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TemplateRef.h"

namespace skyswing {
namespace {

using sky::Vector3;

constexpr float kFallMargin = 10;  // m below the lowest ground (at 0)
constexpr Vector3 kSpawn{1, 0, 2};

// The hero and the follow camera on a 20 m yard whose top is at 0, a lower 40 m floor
// 5 m down beyond x = 25 (shallower than the margin), and the scene's bounds.
struct BoundedYard {
  BoundedYard() {
    RegisterAllComponents();
    world.engine().AddModule(std::make_unique<sky::Input>());
    Box("Yard", {0, -0.5f, 0}, {20, 1, 20});
    Box("Lower floor", {45, -5.5f, 0}, {40, 1, 40});
    hero = world.scene().Instantiate(sky::TemplateRef("hero/Hero.json"));
    rig = world.scene().Instantiate(sky::TemplateRef("camera/CameraRig.json"));
    camera = rig->GetComponent<CameraManager>();
    camera->target = hero;
    bounds = world.Create("WorldBounds")->AddComponent<WorldBounds>();
    bounds->lowestGround = 0;
    bounds->fallMargin = kFallMargin;
    bounds->spawnPoint = kSpawn;
  }
  ~BoundedYard() { sky::Input::Script().ReleaseAll(); }
  void Box(const char* name, const Vector3& centre, const Vector3& size) {
    sky::SceneObject* o = world.Create(name);
    o->SetLayer(sky::Layers::NameToLayer("Ground"));
    o->transform().SetPosition(centre);
    o->AddComponent<sky::BoxCollider>()->size = size;
  }
  // Runs physics steps until the hero has been put back (true) or the time is up.
  bool StepUntilPutBack(float seconds, const sky::LogCapture& log) {
    for (float t = 0; t < seconds; t += sky::Time::kFixedStep) {
      world.Frames(1, sky::Time::kFixedStep);
      if (log.Count("put back") > 0) return true;
    }
    return false;
  }
  Vector3 heroAt() const { return hero->transform().position(); }
  float heroYaw() const { return hero->transform().eulerAngles().y; }

  sky::test::EngineFixture world;
  sky::SceneObject* hero = nullptr;
  sky::SceneObject* rig = nullptr;
  CameraManager* camera = nullptr;
  WorldBounds* bounds = nullptr;
};

TEST(WorldBounds, AHeroRunningOffTheWorldIsPutBackOnTheLastGroundFacingAsItWas) {
  BoundedYard w;
  w.world.RunFor(0.5f, sky::Time::kFixedStep);  // settles on the yard
  sky::Input::Script().SetAxis("Vertical", 1);  // along the view, toward +z and the edge
  w.world.RunFor(3.5f, sky::Time::kFixedStep);
  sky::Input::Script().SetAxis("Vertical", 0);
  ASSERT_LT(w.heroAt().y, -0.5f) << "the hero did not leave the yard";
  ASSERT_TRUE(w.bounds->hasGround());
  const float yaw = w.heroYaw();
  sky::LogCapture log;
  ASSERT_TRUE(w.StepUntilPutBack(5, log));
  EXPECT_NEAR(w.heroAt().z, 10, 0.8f);  // the edge it ran off
  EXPECT_NEAR(w.heroAt().y, 0, 0.1f);
  EXPECT_NEAR(w.heroYaw(), yaw, 0.5f);
  EXPECT_LT(w.hero->GetComponent<sky::Rigidbody>()->velocity.Magnitude(), 0.5f);
  // The camera is there at once, not lerping in from below the world.
  EXPECT_LT(Vector3::Distance(w.rig->transform().position(), w.heroAt() + w.camera->targetPosOffset), 0.3f);
  w.world.RunFor(1, sky::Time::kFixedStep);
  EXPECT_TRUE(w.hero->GetComponent<StateManager>()->onGround);
  EXPECT_NEAR(w.heroAt().y, 0, 0.1f);
}

TEST(WorldBounds, FallsAreTakenBackOnlyPastTheMarginAndToTheSpawnWithoutGround) {
  struct Case {
    const char* name;
    Vector3 start;   // where the hero is dropped, never having stood anywhere
    bool putBack;    // else it lands where it falls
    Vector3 endsAt;
  };
  const Case cases[] = {
      {"over nothing", {0, 2, -40}, true, kSpawn},
      {"onto the lower floor, shallower than the margin", {40, 0, 0}, false, {40, -5, 0}},
  };
  for (const Case& c : cases) {
    BoundedYard w;
    w.hero->transform().SetPosition(c.start);
    sky::LogCapture log;
    EXPECT_EQ(w.StepUntilPutBack(4, log), c.putBack) << c.name;
    w.world.RunFor(0.5f, sky::Time::kFixedStep);
    EXPECT_LT(Vector3::Distance(w.heroAt(), c.endsAt), 0.2f) << c.name << ": at " << w.heroAt().x << ", "
                                                             << w.heroAt().y << ", " << w.heroAt().z;
  }
}

TEST(WorldBounds, ItsFieldsComeFromSceneData) {
  sky::test::EngineFixture world;
  RegisterAllComponents();
  const sky::Json doc = sky::Json::parse(R"({"objects": [{"name": "WorldBounds", "components": [
    {"type": "WorldBounds", "fields": {"lowestGround": -3, "fallMargin": 12, "spawnPoint": [4, 5, 6]}}]}]})");
  ASSERT_TRUE(sky::SceneFile::Build(world.scene(), doc, "scenes/Bounds.json"));
  const WorldBounds* b = world.scene().FindComponent<WorldBounds>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->lowestGround, -3);
  EXPECT_EQ(b->fallMargin, 12);
  EXPECT_EQ(b->spawnPoint, (Vector3{4, 5, 6}));
}

}  // namespace
}  // namespace skyswing
