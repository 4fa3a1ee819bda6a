#pragma once
// A running engine with a real offscreen window (320 x 240) and a main camera at the
// origin looking along +z, so what a test puts ahead of it can be read back as pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EngineFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Window.h"

namespace sky::test {

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;   // pixels
  static constexpr int kHeight = 240;
  static constexpr Color kSky{0.2f, 0.4f, 0.8f, 1};
  static constexpr Color kRed{1, 0, 0, 1};

  void SetUp() override {
    RegisterRenderComponents();
    auto w = Window::Create({.title = "test", .width = kWidth, .height = kHeight});
    ASSERT_TRUE(w.ok()) << w.error();
    window = w->get();
    world.engine().AddModule(std::move(*w));
    SceneObject* cam = world.Create("Main Camera");
    cam->SetTag(Camera::kMainCameraTag);
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = kSky;
  }

  // An unlit-looking box: the emissive colour carries it, so lighting does not shift it.
  MeshRenderer* AddBox(const Vector3& position, const Color& color = kRed, const char* name = "Box") {
    SceneObject* o = world.Create(name);
    o->transform().SetPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->material.color = Color(0, 0, 0, 1);
    r->material.emissive = color;
    return r;
  }

  // With SKY_TEST_SHOTS=<folder> set, every frame a test reads is also saved there as
  // <Suite>.<Test>.png, to look at what a test saw.
  Image Render() {
    world.Frames(1);
    Image image = window->ReadPixels();
    if (const char* folder = std::getenv("SKY_TEST_SHOTS")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(info->test_suite_name()) + "." + info->name();
      for (char& ch : name)
        if (ch == '/') ch = '_';
      (void)image.SavePng(std::string(folder) + "/" + name + ".png");
    }
    return image;
  }

  static bool Near(const Color& a, const Color& b, float tolerance = 0.05f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
  }

  // Pixels whose colour is near `c`, and their centre (from the bottom-left).
  struct Coverage {
    int count = 0;
    Vector2 centre;
  };
  static Coverage Cover(const Image& image, const Color& c) {
    Coverage out;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (Near(image.At(x, y), c, 0.1f)) {
          ++out.count;
          out.centre += Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(image.height - y) - 0.5f);
        }
    if (out.count) out.centre = out.centre / static_cast<float>(out.count);
    return out;
  }

  EngineFixture world;
  Window* window = nullptr;
  Camera* camera = nullptr;
};

}  // namespace sky::test

namespace sky {
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace sky
