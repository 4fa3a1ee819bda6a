// The city of "MyGamePlay" through the game's own start-up, on the offscreen driver at
// 1280 x 720 and high quality:
//   BM_CityLoad    at high and at low quality: loading the scene (the district generated from its seed, its static
//                  batch and colliders) and its first two frames (chunks onto the GPU, the
//                  first physics step with the colliders); resident memory before and after
//                  it and the process's peak
//   BM_CityView    a frame seen from the street and from a roof with the hero and 50
//                  characters in view: draw calls, triangles, and the main thread's CPU
//                  time of drawing the scene (culling and submission), median of the frames
//
//   SDL_VIDEODRIVER=offscreen ./world_bench
//   GALLIUM_NOOP=1 SDL_VIDEODRIVER=offscreen ./world_bench   (Mesa accepts the GL calls and
//       draws nothing: the CPU side alone, without the software rasteriser's work)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GameStartup.h"
#include "camera/CameraManager.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GL.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TemplateRef.h"
#include "world/CityBuilder.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kCharacters = 50;
constexpr int kViewFrames = 120;

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Resident memory now, from /proc/self/statm (pages).
double ResidentMb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long size = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

bool StartEngine(sky::Engine& engine, benchmark::State& state, sky::QualityLevel quality = sky::QualityLevel::High) {
  sky::Log::SetQuiet(true);
  if (!skyswing::LoadProject()) return false;
  sky::Content::SetRoot(SKY_BENCH_CONTENT_DIR);
  skyswing::RegisterAllComponents();
  sky::RenderQuality::Set(quality);
  if (sky::Status s = engine.scenes().LoadBuildList("scenes/build.json"); !s) {
    state.SkipWithError(s.error().c_str());
    return false;
  }
  sky::RunnerOptions options;
  options.headless = true;
  if (sky::Status s = skyswing::AddEngineModules(engine, options); !s) {
    state.SkipWithError(s.error().c_str());
    return false;
  }
  return true;
}

void BM_CityLoad(benchmark::State& state) {
  std::vector<double> loads, firstFrames;
  double before = 0, after = 0;  // of the first load, before the allocator holds freed memory
  for (auto _ : state) {
    sky::Engine engine;
    if (!StartEngine(engine, state, state.range(0) ? sky::QualityLevel::High : sky::QualityLevel::Low)) return;
    engine.RunFrame(kFrameSeconds);  // an empty frame: the window's and driver's own memory
    if (loads.empty()) before = ResidentMb();
    const auto start = std::chrono::steady_clock::now();
    if (sky::Status s = engine.scenes().LoadNow("MyGamePlay"); !s) {
      state.SkipWithError(s.error().c_str());
      return;
    }
    const auto loaded = std::chrono::steady_clock::now();
    engine.RunFrame(kFrameSeconds);
    engine.RunFrame(kFrameSeconds);  // the first physics step (0.02 s) puts the colliders in the world
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    if (loads.empty()) after = ResidentMb();
    loads.push_back(Milliseconds(loaded - start));
    firstFrames.push_back(Milliseconds(end - loaded));
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  std::sort(loads.begin(), loads.end());
  std::sort(firstFrames.begin(), firstFrames.end());
  state.counters["scene_load_ms"] = loads[loads.size() / 2];
  state.counters["first_frames_ms"] = firstFrames[firstFrames.size() / 2];
  state.counters["load_total_ms"] = loads[loads.size() / 2] + firstFrames[firstFrames.size() / 2];
  state.counters["resident_before_mb"] = before;  // the process with its window, before the city
  state.counters["resident_after_mb"] = after;
  state.counters["peak_resident_mb"] = PeakResidentMb();
}
// Arg: 1 high quality (the desktop's), 0 low (phones').
BENCHMARK(BM_CityLoad)->Arg(1)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Where the camera stands: 0 on the avenue behind the hero, 1 on the roof nearest the middle.
void PlaceCamera(sky::Scene& scene, int view, sky::Camera& camera) {
  const auto* city = scene.FindComponent<skyswing::CityBuilder>();
  if (view == 0) {
    camera.transform().SetPositionAndRotation({0, 1.8f, -6}, sky::Quaternion::Euler(4, 0, 0));
    return;
  }
  const skyswing::CitySpot* best = nullptr;
  for (const auto& spot : city->plan().spots)
    if (spot.name.starts_with("Roof") && (!best || spot.position.SqrMagnitude() < best->position.SqrMagnitude()))
      best = &spot;
  // At the roof's edge nearest the crowd, looking down at it over the parapet.
  const sky::Vector3 target(0, 0, 14);  // the middle of the crowd
  sky::Vector3 eye = best->position + sky::Vector3(0, 2.5f, 0);
  for (const auto& b : city->plan().buildings) {
    const skyswing::CityBox& top = b.parts.back();
    if (top.hi.y != best->position.y || best->position.x < top.lo.x || best->position.x > top.hi.x ||
        best->position.z < top.lo.z || best->position.z > top.hi.z)
      continue;
    sky::Vector3 toward = target - best->position;
    toward.y = 0;
    toward = toward.Normalized();
    const sky::Vector3 half = top.size() * 0.5f;
    const float reach = std::min(std::fabs(toward.x) > 1e-3f ? half.x / std::fabs(toward.x) : 1e9f,
                                 std::fabs(toward.z) > 1e-3f ? half.z / std::fabs(toward.z) : 1e9f);
    eye += toward * (reach + 0.5f);
  }
  camera.transform().SetPositionAndRotation(eye, sky::Quaternion::LookRotation(target - eye));
}

void BM_CityView(benchmark::State& state) {
  sky::Engine engine;
  if (!StartEngine(engine, state)) return;
  if (sky::Status s = engine.scenes().LoadNow("MyGamePlay"); !s) {
    state.SkipWithError(s.error().c_str());
    return;
  }
  sky::Scene& scene = engine.scene();
  for (int i = 0; i < kCharacters; ++i) {
    const sky::Vector3 at(static_cast<float>(i % 10 - 5) * 1.2f + 0.6f, 0, 4.0f + static_cast<float>(i / 10) * 5.0f);
    scene.Instantiate(sky::TemplateRef("hero/HeroModel.json"), at, sky::Quaternion::Euler(0, 180, 0));
  }
  if (auto* rig = scene.FindComponent<skyswing::CameraManager>()) rig->SetEnabled(false);
  engine.RunFrame(kFrameSeconds);
  sky::Camera* camera = sky::Camera::main();
  sky::Window* window = sky::Window::Current();
  if (!camera || !window) {
    state.SkipWithError("no main camera or window");
    return;
  }
  PlaceCamera(scene, static_cast<int>(state.range(0)), *camera);
  engine.RunFrame(kFrameSeconds);
  std::vector<double> cpu;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PlaceCamera(scene, static_cast<int>(state.range(0)), *camera);  // the late updates of the rig are off
    engine.RunFrame(kFrameSeconds);
    glFinish();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu.push_back(window->lastFrameStats().sceneCpuMs);
  }
  std::sort(cpu.begin(), cpu.end());
  const sky::RenderStats& stats = window->lastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["shadow_draw_calls"] = stats.shadowDrawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["chunks_drawn"] = stats.chunksDrawn;
  state.counters["chunks_culled"] = stats.chunksCulled;
  state.counters["props_drawn"] = stats.propsDrawn;
  state.counters["meshes_drawn"] = stats.meshesDrawn;
  state.counters["scene_cpu_ms_median"] = cpu[cpu.size() / 2];
  if (const char* shot = std::getenv("SKY_BENCH_SHOT"))
    (void)window->SaveScreenshot(std::string(shot) + (state.range(0) == 0 ? "_street.png" : "_roof.png"));
}
BENCHMARK(BM_CityView)->Arg(0)->Arg(1)->Iterations(kViewFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
