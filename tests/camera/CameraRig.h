#pragma once
// A running engine with input, physics and a camera rig: root "CameraRig" with the
// CameraManager > "Pivot" > "Holder" (local z = holderZ) > "Main Camera" (tagged, with
// its field of view) and a target "Hero" with a body. Start() runs the first frame; every
// later Step() is a frame of exactly one physics step.
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "camera/CameraComponents.h"
#include "camera/CameraManager.h"
#include "character/StateManager.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Layers.h"

namespace skyswing::test {

class CameraRig {
 public:
  static constexpr float kHolderZ = -4;   // metres behind the pivot
  static constexpr float kFov = 50;       // degrees
  static constexpr float kScreenWidth = 1920;   // pixels, landscape phone
  static constexpr float kScreenHeight = 1080;

  explicit CameraRig(sky::RuntimePlatform platform = sky::RuntimePlatform::Android) {
    world.engine().AddModule(std::make_unique<sky::Input>());
    sky::RegisterPhysicsComponents();
    sky::RegisterRenderComponents();
    RegisterCameraComponents();
    // Android without a finger on the screen reads no look input: x and y stay as set.
    sky::Input::SetPhoneMode(platform == sky::RuntimePlatform::Android);
    sky::Input::SetScreenSize(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));

    hero = world.Create("Hero");
    body = hero->AddComponent<sky::Rigidbody>();
    body->useGravity = false;
    body->isKinematic = true;

    root = world.Create("CameraRig");
    cam = root->AddComponent<CameraManager>();
    cam->target = hero;
    cam->ignoreLayers = sky::LayerMask::GetMask({"Obstical"});
    pivot = world.Create("Pivot", root);
    holder = world.Create("Holder", pivot);
    holder->transform().SetLocalPosition({0, 0, kHolderZ});
    sky::SceneObject* lens = world.Create("Main Camera", holder);
    lens->SetTag(sky::Camera::kMainCameraTag);
    camera = lens->AddComponent<sky::Camera>();
    camera->fieldOfView = kFov;
  }
  ~CameraRig() {
    sky::Input::SetPhoneMode(false);
    sky::Time::SetTimeScale(1);
  }

  void Start() { Step(); }
  void Step(int steps = 1) { world.Frames(steps, sky::Time::kFixedStep); }

  // An obstacle: a box with its centre and size, on the given layer.
  sky::SceneObject* Box(const std::string& name, const sky::Vector3& centre, const sky::Vector3& size,
                        const char* layer = "Obstical") {
    sky::SceneObject* o = world.Create(name);
    o->SetLayer(sky::Layers::NameToLayer(layer));
    o->transform().SetPosition(centre);
    o->AddComponent<sky::BoxCollider>()->size = size;
    return o;
  }

  StateManager* GiveHeroAStateManager() { return hero->AddComponent<StateManager>(); }

  float heading() const { return root->transform().eulerAngles().y; }
  float holderZ() const { return holder->transform().localPosition().z; }

  sky::test::EngineFixture world;
  sky::SceneObject* hero = nullptr;
  sky::Rigidbody* body = nullptr;
  sky::SceneObject* root = nullptr;
  CameraManager* cam = nullptr;
  sky::SceneObject* pivot = nullptr;
  sky::SceneObject* holder = nullptr;
  sky::Camera* camera = nullptr;
};

}  // namespace skyswing::test
