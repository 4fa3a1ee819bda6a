// The HUD minimap over a block of 10 x 10 buildings with 30 shown markers, drawn every
// frame into an offscreen window (SDL_VIDEODRIVER=offscreen). One iteration is one frame;
// the same frame with the minimap faded out (its group at opacity 0, which skips it)
// is the baseline, so the difference is what the minimap costs a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapMarker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"

namespace sky {
namespace {

constexpr int kBlocksASide = 10;
constexpr float kPitch = 30;  // m, block and street
constexpr int kMarkers = 30;
// Each frame gets the same simulated time, whatever the real frame took, so runs stay comparable.
constexpr float kFrame = 1.0f / 60.0f;

// The position is the middle of the box, so a box that stands on the ground sits at half its
// height.
void Box(Scene& scene, const Vector3& at, const Vector3& size) {
  SceneObject* o = scene.CreateObject("Box");
  o->transform().SetPosition(at);
  o->AddComponent<BoxCollider>()->size = size;
}

// The engine and scene are built anew on each call, before the timed loop, so none of that set-up
// is counted.
void MinimapFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  Content::SetRoot(SKY_BENCH_CONTENT_DIR);
  (void)Layers::Load("project.json");
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  Engine engine;
  auto window = Window::Create({.width = 1280, .height = 720, .vsync = false});
  if (!window) return state.SkipWithError(window.error().c_str());
  // The window goes in before the input module, which reads the events the window pumps.
  engine.AddModule(std::move(*window));
  engine.AddModule(std::make_unique<Input>());
  Scene& scene = engine.scene();
  const float extent = kBlocksASide * kPitch;
  // The ground covers 0 to 300 m on x and z, and its top lies at y = 0: centre -0.5 plus half of
  // 1.
  Box(scene, {extent / 2, -0.5f, extent / 2}, {extent, 1, extent});
  // Each building is 18 m wide (0.6 of 30) in the middle of its block. The first covers 6 to 24 m,
  // which leaves 12 m of street between neighbours.
  for (int x = 0; x < kBlocksASide; ++x)
    for (int z = 0; z < kBlocksASide; ++z)
      Box(scene, {(x + 0.5f) * kPitch, 8, (z + 0.5f) * kPitch}, {kPitch * 0.6f, 16, kPitch * 0.6f});
  SceneObject* hero = scene.CreateObject("Hero");
  hero->transform().SetPosition({extent / 2, 0, extent / 2});
  // Five rows of six markers, 5 m apart: marker 0 stands 15 m and 12 m off the hero on x and z.
  // That corner is the farthest, about 19 m away, so all 30 fall within the radius of 35.
  for (int i = 0; i < kMarkers; ++i) {
    SceneObject* o = scene.CreateObject("Marked");
    o->transform().SetPosition({extent / 2 + static_cast<float>(i % 6) * 5 - 15, 0, extent / 2 + static_cast<float>(i / 6) * 5 - 12});
    o->AddComponent<MinimapMarker>();
  }
  SceneObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* o = scene.CreateObject("Minimap", canvas);
  auto* layout = o->AddComponent<RectTransform>();
  layout->anchorMin = layout->anchorMax = layout->pivot = {1, 1};
  layout->anchoredPosition = {-64, -64};
  layout->sizeDelta = {216, 216};
  auto* group = o->AddComponent<InterfaceGroup>();
  group->alpha = state.range(0) ? 1.0f : 0.0f;
  auto* minimap = o->AddComponent<Minimap>();
  minimap->player = hero;
  minimap->radius = 35;
  minimap->resolution = static_cast<int>(state.range(1));
  // One untimed frame takes the first-frame work out of the measurement.
  engine.RunFrame(kFrame);
  for (auto _ : state) {
    hero->transform().SetLocalEulerAngles({0, static_cast<float>(state.iterations() % 360), 0});
    engine.RunFrame(kFrame);
  }
  state.SetLabel(state.range(0) ? "minimap shown" : "minimap faded out");
}
// The first argument shows or fades the minimap, the second is its resolution. The faded run uses
// 192, so it pairs with the shown run at 192.
BENCHMARK(MinimapFrame)->Args({1, 192})->Args({1, 96})->Args({0, 192})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
