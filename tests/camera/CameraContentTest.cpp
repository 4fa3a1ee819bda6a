// The camera's content files: the rig template and the objective arrow.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "camera/CameraComponents.h"
#include "camera/CameraManager.h"
#include "camera/Pointer.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TemplateRef.h"

namespace skyswing {
namespace {

using sky::Vector3;

constexpr const char* kRigTemplate = "camera/CameraRig.json";
constexpr const char* kArrowTemplate = "camera/PointerArrow.json";
// Four seconds is 200 steps of 0.02 s. A blend that closes a tenth of its gap per step leaves
// 0.9^200 of it, under 1e-8, so the 1e-3 tolerances below check where the camera comes to rest,
// not how fast it gets there.
constexpr float kSettle = 4;  // seconds

struct ContentWorld {
  // The registrations come before any template is loaded, because content files name their
  // component types as text and those names must be known by then.
  ContentWorld() {
    world.engine().AddModule(std::make_unique<sky::Input>());
    sky::RegisterPhysicsComponents();
    sky::RegisterRenderComponents();
    RegisterCameraComponents();
  }
  sky::SceneObject* Rig(sky::SceneObject* hero) {
    sky::SceneObject* rig = world.scene().Instantiate(sky::TemplateRef(kRigTemplate));
    // The target is set before a frame has run, so the camera manager already has its hero when it
    // starts.
    rig->GetComponent<CameraManager>()->target = hero;
    return rig;
  }
  sky::SceneObject* Hero(const Vector3& at) {
    sky::SceneObject* hero = world.Create("Hero");
    hero->SetLayer(sky::Layers::NameToLayer("Player"));
    hero->transform().SetPosition(at);
    auto* body = hero->AddComponent<sky::Rigidbody>();
    // Kinematic, so the hero stays where it was put even in tests that have no ground under it.
    body->isKinematic = true;
    hero->AddComponent<sky::BoxCollider>()->size = {0.6f, 1.8f, 0.6f};
    return hero;
  }
  void Wall(const char* layer, const Vector3& centre) {
    sky::SceneObject* o = world.Create(std::string("Wall on ") + layer);
    o->SetLayer(sky::Layers::NameToLayer(layer));
    o->transform().SetPosition(centre);
    // Half a metre thick along z, so the face toward the rig is 0.25 m nearer than the centre. The
    // 8 m width and height also fill the space beside the camera's line.
    o->AddComponent<sky::BoxCollider>()->size = {8, 8, 0.5f};
  }
  sky::test::EngineFixture world;
};

TEST(CameraRigTemplate, StartsFromItsOwnHolderDistanceAndFieldOfView) {
  ContentWorld w;
  sky::SceneObject* rig = w.Rig(w.Hero({0, 0, 0}));
  // The default state is filled in at start, so its values can be checked only after a frame.
  w.world.Frames(1, sky::Time::kFixedStep);
  auto* cam = rig->GetComponent<CameraManager>();
  EXPECT_EQ(CameraManager::singelton.get(), cam);
  EXPECT_EQ(cam->activeStateID, "Normal");
  ASSERT_EQ(cam->cameraStates.size(), 1u);
  EXPECT_EQ(cam->defualtState.cameraZ, -4.5f);
  EXPECT_EQ(cam->defualtState.cameraFov, 60);
  EXPECT_EQ(cam->cameraTrans->name(), "CameraHolder");
  EXPECT_EQ(cam->pivot->name(), "Pivot");
  EXPECT_EQ(sky::Camera::main()->gameObject().parent(), cam->cameraTrans.get());
}

TEST(CameraRigTemplate, LevelWallsBlockTheCameraAndCharactersDoNot) {
  struct Case {
    const char* layer;
    float expectedZ;  // the camera holder's local z
  };
  // A wall 3 m behind the head: the camera stands at two thirds of that.
  const Case cases[] = {{"Default", -2}, {"Obstical", -2}, {"Climber", -2}, {"Player", -4.5f}, {"Enemy", -4.5f}};
  for (const Case& c : cases) {
    ContentWorld w;
    sky::SceneObject* hero = w.Hero({0, 0, 0});
    sky::SceneObject* rig = w.Rig(hero);
    // Starts at the follow height; left at the origin, the rig would first have to climb past the
    // wall's probes.
    rig->transform().SetPosition({0, 1.6f, 0});
    // The near face is at -3.25 + 0.25 = -3, and 3 / 1.5 gives the expected -2. An unblocked
    // camera rests at -4.5.
    w.Wall(c.layer, {0, 1.6f, -3.25f});
    w.world.RunFor(kSettle, sky::Time::kFixedStep);
    EXPECT_NEAR(rig->GetComponent<CameraManager>()->cameraTrans->transform().localPosition().z, c.expectedZ, 1e-3f)
        << c.layer;
  }
}

TEST(CameraRigTemplate, FlatGroundDoesNotPullTheCameraInAtTheDefaultTilt) {
  ContentWorld w;
  sky::SceneObject* ground = w.world.Create("Ground");
  ground->SetLayer(sky::Layers::NameToLayer("Ground"));
  // Half of the 1 m thickness puts the top face at y = 0, level with the hero's position.
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<sky::BoxCollider>()->size = {40, 1, 40};
  sky::SceneObject* rig = w.Rig(w.Hero({0, 0, 0}));
  w.world.RunFor(kSettle, sky::Time::kFixedStep);
  EXPECT_NEAR(rig->GetComponent<CameraManager>()->cameraTrans->transform().localPosition().z, -4.5f, 1e-3f);
}

TEST(CameraRigTemplate, ASceneGivesTheRigItsHeroBeforeTheFirstFrame) {
  ContentWorld w;
  const sky::Json doc = sky::Json::parse(R"({"objects": [
    {"name": "Hero", "layer": "Player", "position": [2, 0, 3], "components": [{"type": "Rigidbody"}]},
    {"template": "camera/CameraRig.json", "components": [
      {"type": "CameraManager", "fields": {"target": {"object": "Hero"}}}]}]})");
  ASSERT_TRUE(sky::SceneFile::Build(w.world.scene(), doc, "scenes/CameraRigTest.json"));
  w.world.Frames(1, sky::Time::kFixedStep);
  auto* cam = w.world.scene().FindComponent<CameraManager>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->target->name(), "Hero");
  // The document gives the rig only its target; the body is taken from that object.
  EXPECT_NE(cam->playerRigidbody.get(), nullptr);
  // The hero at (2, 0, 3) plus a follow offset of 1.6 m upwards.
  EXPECT_EQ(cam->targetPosition, Vector3(2, 1.6f, 3));
}

TEST(PointerArrowTemplate, IsTheScenesPointerAndIsDrawn) {
  ContentWorld w;
  sky::SceneObject* arrow = w.world.scene().Instantiate(sky::TemplateRef(kArrowTemplate));
  ASSERT_NE(arrow, nullptr);
  // No frame has run yet, so the pointer must be found straight after instantiation.
  EXPECT_EQ(Pointer::Instance(), arrow->GetComponent<Pointer>());
  EXPECT_EQ(arrow->GetComponentsInChildren<sky::MeshRenderer>().size(), 4u);
}

}  // namespace
}  // namespace skyswing
