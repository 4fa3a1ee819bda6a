// A frame of a city block at 1280 x 720 on the offscreen driver: 2,000 boxes, 50 humanoids
// built of bone-attached pieces whose bones swing every frame, and 5 looping particle
// effects. Reports the draw calls of a frame and the median frame time of 300 frames.
//
//   SDL_VIDEODRIVER=offscreen ./render_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/GL.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"

namespace sky {
namespace {

// Builds one scene through the engine, then times whole frames of it by hand. The scene builders
// run first and only create objects; AddHumanoid also hands back the limb transforms, which the
// timed loop rotates before each frame. The window becomes a module of the engine, and a raw
// pointer kept to it gives the draw statistics once the loop ends. Poses, layout and time step all
// follow from constants and indices, so each run asks for the same work.
constexpr int kBoxes = 2000;
constexpr int kHumanoids = 50;
constexpr int kEffects = 5;
constexpr int kFrames = 300;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kBlock = 6.0f;  // metres between building centres

// One row of the skeleton table. A row's parent must stand earlier in the table, because
// AddHumanoid looks it up among the bones it has already created.
struct Bone {
  const char* name;
  int parent;          // index in the table, -1 for the root's child
  Vector3 offset;      // local position, metres
  PrimitiveType shape;
  Vector3 size;        // piece scale
};

// A humanoid skeleton with the usual bone names, feet on the ground at the root.
const Bone kSkeleton[] = {
    {"Hips", -1, {0, 1.0f, 0}, PrimitiveType::Box, {0.35f, 0.2f, 0.2f}},
    {"Spine", 0, {0, 0.2f, 0}, PrimitiveType::Box, {0.32f, 0.2f, 0.18f}},
    {"Chest", 1, {0, 0.2f, 0}, PrimitiveType::Box, {0.4f, 0.25f, 0.22f}},
    {"Neck", 2, {0, 0.22f, 0}, PrimitiveType::Capsule, {0.08f, 0.05f, 0.08f}},
    {"Head", 3, {0, 0.12f, 0}, PrimitiveType::Sphere, {0.22f, 0.25f, 0.22f}},
    {"LeftUpperArm", 2, {-0.25f, 0.1f, 0}, PrimitiveType::Capsule, {0.09f, 0.14f, 0.09f}},
    {"LeftLowerArm", 5, {0, -0.28f, 0}, PrimitiveType::Capsule, {0.08f, 0.13f, 0.08f}},
    {"LeftHand", 6, {0, -0.26f, 0}, PrimitiveType::Box, {0.08f, 0.1f, 0.04f}},
    {"RightUpperArm", 2, {0.25f, 0.1f, 0}, PrimitiveType::Capsule, {0.09f, 0.14f, 0.09f}},
    {"RightLowerArm", 8, {0, -0.28f, 0}, PrimitiveType::Capsule, {0.08f, 0.13f, 0.08f}},
    {"RightHand", 9, {0, -0.26f, 0}, PrimitiveType::Box, {0.08f, 0.1f, 0.04f}},
    {"LeftUpperLeg", 0, {-0.1f, -0.05f, 0}, PrimitiveType::Capsule, {0.12f, 0.22f, 0.12f}},
    {"LeftLowerLeg", 11, {0, -0.45f, 0}, PrimitiveType::Capsule, {0.1f, 0.2f, 0.1f}},
    {"LeftFoot", 12, {0, -0.42f, 0.05f}, PrimitiveType::Box, {0.1f, 0.06f, 0.22f}},
    {"RightUpperLeg", 0, {0.1f, -0.05f, 0}, PrimitiveType::Capsule, {0.12f, 0.22f, 0.12f}},
    {"RightLowerLeg", 14, {0, -0.45f, 0}, PrimitiveType::Capsule, {0.1f, 0.2f, 0.1f}},
    {"RightFoot", 15, {0, -0.42f, 0.05f}, PrimitiveType::Box, {0.1f, 0.06f, 0.22f}},
};

// The mesh goes on a child of the bone, not on the bone itself, so its scale does not stretch the
// bones further down the chain. An upper arm piece with size.y 0.14 is moved down 0.14, half of
// the 0.28 to the elbow.
void AddPiece(Scene& scene, SceneObject* bone, const Bone& b, const Color& color) {
  SceneObject* piece = scene.CreateObject("Mesh", bone);
  piece->transform().SetLocalScale(b.size);
  // Limbs hang from their joint: the piece sits halfway down toward the next bone.
  if (b.shape == PrimitiveType::Capsule) piece->transform().SetLocalPosition({0, -b.size.y, 0});
  auto* r = piece->AddComponent<MeshRenderer>();
  r->primitive = b.shape;
  r->material.color = color;
}

// Returns raw pointers into the scene's objects, so they are usable only while those objects live.
std::vector<Transform*> AddHumanoid(Scene& scene, const Vector3& at, const Color& color) {
  SceneObject* root = scene.CreateObject("Humanoid");
  root->transform().SetPosition(at);
  root->AddComponent<SkinnedMeshRenderer>();
  root->AddComponent<BlobShadow>();
  std::vector<SceneObject*> bones;
  std::vector<Transform*> swinging;
  for (const Bone& b : kSkeleton) {
    SceneObject* bone = scene.CreateObject(b.name, b.parent < 0 ? root : bones[static_cast<size_t>(b.parent)]);
    bone->transform().SetLocalPosition(b.offset);
    AddPiece(scene, bone, b, color);
    bones.push_back(bone);
  }
  // These are rows of kSkeleton: both upper arms (5, 8) and both upper legs (11, 14). Lower limbs
  // follow through their parents. Inserting or reordering rows means changing these numbers too.
  for (int i : {5, 8, 11, 14}) swinging.push_back(&bones[static_cast<size_t>(i)]->transform());
  return swinging;
}

// Lots on a grid around a plaza in front of the camera, where the humanoids stand.
bool InPlaza(int gx, int gz, int side) { return std::abs(gx - side / 2) <= 2 && gz >= side / 2 - 3 && gz <= side / 2 + 6; }

void BuildCity(Scene& scene) {
  const int side = 48;
  // i counts buildings placed and lot counts grid cells, so skipped plaza cells do not reduce the
  // total. The plaza takes 5 columns by 10 rows, so 2,050 lots are walked to place 2,000
  // buildings.
  for (int i = 0, lot = 0; i < kBoxes; ++lot) {
    const int gx = lot % side, gz = lot / side;
    if (InPlaza(gx, gz, side)) continue;
    ++i;
    // Spreads heights over 3 to 25 m without a random generator: i = 1 gives 7919 % 23 = 7, so 10
    // m. The position then uses half the height, to stand the box on y = 0.
    const float height = 3.0f + static_cast<float>((i * 7919) % 23);
    SceneObject* o = scene.CreateObject("Building");
    o->transform().SetPosition({(static_cast<float>(gx) - side / 2.0f) * kBlock, height / 2,
                                (static_cast<float>(gz) - side / 2.0f) * kBlock});
    o->transform().SetLocalScale({kBlock * 0.6f, height, kBlock * 0.6f});
    auto* r = o->AddComponent<MeshRenderer>();
    const float shade = 0.5f + 0.1f * static_cast<float>(i % 5);
    r->material.color = Color(shade, shade * 0.95f, shade * 0.9f);
  }
  SceneObject* ground = scene.CreateObject("Ground");
  ground->transform().SetLocalScale({40, 1, 40});
  auto* floor = ground->AddComponent<MeshRenderer>();
  floor->primitive = PrimitiveType::Plane;
  floor->material.color = Color(0.45f, 0.45f, 0.47f);
}

void AddEffects(Scene& scene) {
  for (int i = 0; i < kEffects; ++i) {
    SceneObject* o = scene.CreateObject("Effect");
    // Places the effects at x = -10, -5, 0, 5 and 10, among the humanoids' rows.
    o->transform().SetPositionAndRotation({static_cast<float>(i - 2) * 5.0f, 1, 20}, Quaternion::Euler(-90, 0, 0));
    auto* p = o->AddComponent<ParticleSystem>();
    p->looping = true;
    p->rateOverTime = 60;
    p->startLifetime = 1.5f;
    p->startSpeed = 4;
    p->gravityModifier = 0.5f;
    p->startColor = Color(1, 0.8f, 0.2f, 1);
    p->endColor = Color(1, 0.2f, 0, 0);
  }
}

void BM_CityFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  Content::SetRoot(SKY_BENCH_CONTENT_DIR);
  RegisterRenderComponents();
  Engine engine;
  auto window = Window::Create({.title = "bench", .width = 1280, .height = 720});
  if (!window) {
    state.SkipWithError(window.error().c_str());
    return;
  }
  // Taken before the move below, after which the local result no longer holds the window. It stays
  // good while the engine keeps the module.
  Window* w = window->get();
  engine.AddModule(std::move(*window));
  Scene& scene = engine.scene();
  SceneObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag(Camera::kMainCameraTag);
  cam->AddComponent<Camera>()->fieldOfView = 60;
  // The camera's x and z fall inside the plaza's cleared lots, so no building encloses it.
  cam->transform().SetPositionAndRotation({0, 8, -12}, Quaternion::Euler(15, 0, 0));
  BuildCity(scene);
  std::vector<Transform*> limbs;
  for (int i = 0; i < kHumanoids; ++i) {
    // Five rows of ten: x runs from -10.8 to 10.8 and z from 4 to 28, all within the plaza.
    const Vector3 at(static_cast<float>(i % 10 - 5) * 2.4f + 1.2f, 0, 4.0f + static_cast<float>(i / 10) * 6.0f);
    for (Transform* t : AddHumanoid(scene, at, Color(0.8f, 0.2f, 0.2f))) limbs.push_back(t);
  }
  AddEffects(scene);
  engine.RunFrame(kFrameSeconds);  // first frame: meshes uploaded, shaders warmed

  std::vector<double> frameMs;
  float clock = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Advances by the fixed step, not by measured time, so a slow machine draws the same poses.
    // Each limb's index shifts its phase by a radian, which keeps the limbs out of step. Posing
    // falls inside the timed span.
    clock += kFrameSeconds;
    // Stands in for the animation layer posing the bones.
    for (size_t i = 0; i < limbs.size(); ++i)
      limbs[i]->SetLocalRotation(Quaternion::Euler(40 * std::sin(clock * 6 + static_cast<float>(i)), 0, 0));
    engine.RunFrame(kFrameSeconds);
    glFinish();  // count the rasteriser's work in this frame, not the next
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    frameMs.push_back(seconds * 1000);
    // UseManualTime makes the library report this value, so every iteration has to set it.
    state.SetIterationTime(seconds);
  }
  std::sort(frameMs.begin(), frameMs.end());
  // Describes the last frame alone, not an average over the run.
  const RenderStats& stats = w->lastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["meshes_drawn"] = stats.meshesDrawn;
  state.counters["meshes_culled"] = stats.meshesCulled;
  state.counters["particles"] = stats.particles;
  // Needs the sort above. With 300 frames this is index 150, the upper of the two middle values.
  state.counters["median_frame_ms"] = frameMs[frameMs.size() / 2];
  // Multiplying before dividing keeps the integer index exact: 300 * 95 / 100 = 285, which leaves
  // 14 slower frames above it.
  state.counters["p95_frame_ms"] = frameMs[frameMs.size() * 95 / 100];
  // Runs after the loop, so saving the picture does not touch the timings.
  if (std::getenv("SKY_BENCH_SHOT")) (void)w->SaveScreenshot(std::getenv("SKY_BENCH_SHOT"));
}
// The fixed iteration count sets how many samples the percentiles rest on, and spares the library
// trial runs that would rebuild the city.
BENCHMARK(BM_CityFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
