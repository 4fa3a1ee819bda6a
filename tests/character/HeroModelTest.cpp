/*
 * Stages the hero and inspects the mesh pieces hung on its skeleton: bone by bone, then by count
 * on a copied model, and last as pixels read back from an offscreen window. The drawing test adds
 * its window, tagged camera and light before it stages the hero, so that they are in place for the
 * frames it runs.
 */
#include "character/HeroModel.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "HeroWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Window.h"

namespace skyswing {
namespace {

using sky::HumanBone;
using test::HeroWorld;

TEST(HeroModel, DressesEveryBoneOfTheRigButTheToes) {
  HeroWorld w;
  w.Stage();
  sky::Animator& anim = w.anim();
  for (int i = 0; i < sky::kHumanBoneCount; ++i) {
    const auto bone = static_cast<HumanBone>(i);
    if (bone == HumanBone::LeftToes || bone == HumanBone::RightToes) continue;
    sky::Transform* t = anim.GetBoneTransform(bone);
    ASSERT_NE(t, nullptr) << sky::HumanBoneName(bone);
    bool dressed = false;
    // Only direct children count, so a piece hung deeper, on a child bone, cannot pass for this
    // bone's own.
    for (const auto& child : t->gameObject().children()) dressed |= child->GetComponent<sky::MeshRenderer>() != nullptr;
    EXPECT_TRUE(dressed) << sky::HumanBoneName(bone);
  }
}

TEST(HeroModel, ACopyOfABuiltModelIsNotDressedTwice) {
  HeroWorld w;
  w.Stage();
  sky::SceneObject* model = w.states().activeModel.get();
  const auto pieces = model->GetComponentsInChildren<sky::MeshRenderer>().size();
  sky::SceneObject* copy = w.scene().Instantiate(*model);
  EXPECT_EQ(copy->GetComponentsInChildren<sky::MeshRenderer>().size(), pieces);
}

// The hero seen from the front in a real offscreen window covers a good part of the
// frame. SKY_TEST_SHOTS=<folder> saves the frame.
TEST(HeroModel, IsDrawnFromItsPieces) {
  constexpr int kWidth = 320, kHeight = 240;  // pixels
  HeroWorld w;
  auto window = sky::Window::Create({.title = "hero", .width = kWidth, .height = kHeight});
  ASSERT_TRUE(window.ok()) << window.error();
  // Ownership moves to the engine on the next line; this raw pointer is kept for reading the
  // pixels and is valid while the engine holds the module.
  sky::Window* win = window->get();
  w.world.engine().AddModule(std::move(*window));
  sky::SceneObject* cam = w.world.Create("Main Camera");
  cam->SetTag(sky::Camera::kMainCameraTag);
  auto* camera = cam->AddComponent<sky::Camera>();
  camera->backgroundColor = sky::Color(0, 0, 0, 1);
  cam->transform().SetPosition({0.0f, 1.2f, -3.0f});
  cam->transform().SetRotation(sky::Quaternion::LookRotation(sky::Vector3(0, 0.9f, 0) - sky::Vector3(0.0f, 1.2f, -3.0f)));
  sky::SceneObject* sun = w.world.Create("Sun");
  sun->transform().SetRotation(sky::Quaternion::Euler(50, 150, 0));
  sun->AddComponent<sky::Light>();
  // Turned by 180 degrees, the hero faces the camera, which stands at z = -3.
  w.Stage(180);
  w.Steps(30);
  sky::Image image = win->ReadPixels();
  int covered = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) covered += image.At(x, y).r + image.At(x, y).g + image.At(x, y).b > 0.05f;
  // 320 * 240 / 60 is 1280 pixels. The background is black and the ground is a collider without a
  // mesh, so the lit pixels come from the hero.
  EXPECT_GT(covered, kWidth * kHeight / 60);
  if (const char* folder = std::getenv("SKY_TEST_SHOTS")) (void)image.SavePng(std::string(folder) + "/hero.png");
}

}  // namespace
}  // namespace skyswing
