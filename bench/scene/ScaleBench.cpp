// How the engine's costs grow with the scene, at 1,000, 10,000 and 100,000 objects:
// - dispatch: one frame of step and frame callbacks, one small component per object;
// - load: a scene file read from disk and built, every object with a mesh renderer and a
//   box collider, one in ten a template instance, one in a hundred with an audio source;
// - teardown: ending that scene (every component deactivated and destroyed, the
//   renderer's and the physics world's lists emptied, the objects freed);
// - teardown_cold: the same, with the scene's memory out of the cache first, as when a
//   level ends after minutes of play;
// - frame: one frame of that scene with one physics step (no window: no drawing).
// A table at the end gives each at each size and checks that none grows faster than
// linearly (100k no more than 12 times 10k); the program exits with 1 if one does. The
// load of 10,000 objects must take under 100 ms and the teardown of 100,000 under 300 ms.
// Load and teardown, timed over five runs each, report the median run.
// The warm teardown is not held to the growth limit: right after its load a 10k scene
// is still in the cache and a 100k scene is not, so its ratio compares work done in cache
// with work done from memory. The cold teardown compares like with like.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioComponents.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TypeInfo.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPerRoot = 1000;  // objects under each root object
constexpr double kLoad10kLimitMs = 100;
constexpr double kTeardown100kLimitMs = 300;
constexpr double kMaxGrowth = 12;  // 100k against 10k
constexpr size_t kCacheEvictBytes = size_t{256} << 20;  // several times any last-level cache
constexpr size_t kCacheLineBytes = 64;
const char* const kUncheckedGrowth[] = {"teardown"};  // warm at 10k, cold at 100k: see above

struct Spinner : sky::Component {
  float angle = 0;
  int steps = 0;
  void OnStep() override { ++steps; }
  void OnFrame() override { angle += 0.5f; }
  static void Describe(sky::ComponentType<Spinner>& t) { t.Field("angle", &Spinner::angle); }
};

// ms per run, by measure and size.
std::map<std::string, std::map<int, double>>& Results() {
  static std::map<std::string, std::map<int, double>> results;
  return results;
}

const fs::path& ContentDir() {
  static const fs::path dir = fs::temp_directory_path() / "skyswing_scale_bench";
  return dir;
}

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  sky::Log::SetQuiet(true);
  sky::RegisterRenderComponents();
  sky::RegisterPhysicsComponents();
  sky::RegisterAudioComponents();
  sky::ComponentRegistry::Global().Register<Spinner>("Spinner");
  fs::create_directories(ContentDir() / "templates");
  fs::create_directories(ContentDir() / "sounds");
  fs::copy_file(fs::path(SKY_BENCH_CONTENT_DIR) / "sounds/jump.wav", ContentDir() / "sounds/jump.wav",
                fs::copy_options::overwrite_existing);
  sky::Json crate = {{"object",
                      {{"name", "Crate"},
                       {"components",
                        {{{"type", "MeshRenderer"}, {"fields", {{"material", {{"color", {0.6, 0.4, 0.2}}}}}}},
                         {{"type", "BoxCollider"}, {"fields", {{"size", {0.8, 0.8, 0.8}}}}}}}}}};
  std::ofstream(ContentDir() / "templates/Crate.json") << crate.dump();
  sky::Content::SetRoot(ContentDir());
}

sky::Json Entry(int i, int root) {
  const sky::Json position = {(i % 100) * 2.0, 0.5, root * 220.0 + (i / 100) * 2.0};
  if (i % 10 == 5) return {{"template", "templates/Crate.json"}, {"position", position}};
  sky::Json components = {{{"type", "MeshRenderer"}}, {{"type", "BoxCollider"}}};
  if (i % 100 == 7) components.push_back({{"type", "AudioSource"}, {"fields", {{"clip", "sounds/jump.wav"}, {"playOnAwake", false}}}});
  return {{"name", "Item"}, {"position", position}, {"components", std::move(components)}};
}

// The level file of `count` objects, written once per size.
std::string LevelFile(int count) {
  const std::string name = "level_" + std::to_string(count) + ".json";
  if (!fs::exists(ContentDir() / name)) {
    sky::Json objects = sky::Json::array();
    for (int r = 0; r * kPerRoot < count; ++r) {
      sky::Json children = sky::Json::array();
      for (int i = 1; i < kPerRoot; ++i) children.push_back(Entry(i, r));
      objects.push_back({{"name", "Block"}, {"children", std::move(children)}});
    }
    std::ofstream(ContentDir() / name) << sky::Json{{"name", "Level"}, {"objects", std::move(objects)}}.dump();
  }
  return name;
}

bool LoadLevel(sky::Engine& engine, const std::string& file) {
  engine.SwapScene(std::make_unique<sky::Scene>());
  auto doc = sky::SceneFile::Read(file);
  return doc && sky::SceneFile::Build(engine.scene(), std::move(*doc), file);
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void Record(benchmark::State& state, const char* measure, double ms) {
  Results()[measure][static_cast<int>(state.range(0))] = ms;
  state.counters["ms"] = ms;
  state.counters["ns_per_object"] = ms * 1e6 / static_cast<double>(state.range(0));
}

// The mean, for the measures timed over many runs.
void Record(benchmark::State& state, const char* measure, double totalMs, int runs) {
  Record(state, measure, totalMs / runs);
}

// The median, for the measures timed over a few runs: one run slowed by the rest of the
// machine would otherwise move the mean, and with it the growth check, by a fifth.
void RecordMedian(benchmark::State& state, const char* measure, std::vector<double> runsMs) {
  if (runsMs.empty()) return;
  std::sort(runsMs.begin(), runsMs.end());
  Record(state, measure, runsMs[runsMs.size() / 2]);
}

void Dispatch(benchmark::State& state) {
  Prepare();
  sky::Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int r = 0; r * kPerRoot < count; ++r) {
    sky::SceneObject* root = engine.scene().CreateObject("Block");
    root->AddComponent<Spinner>();
    for (int i = 1; i < kPerRoot; ++i) engine.scene().CreateObject("Item", root)->AddComponent<Spinner>();
  }
  engine.RunFrame(0.02f);  // first-frame callbacks out of the way
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(0.02f);  // one physics step and one frame update
    total += Ms(start);
    ++runs;
  }
  Record(state, "dispatch", total, runs);
}

void Load(benchmark::State& state) {
  Prepare();
  const std::string file = LevelFile(static_cast<int>(state.range(0)));
  sky::Engine engine;
  std::vector<double> runs;
  for (auto _ : state) {
    engine.SwapScene(std::make_unique<sky::Scene>());  // the last load's teardown, untimed
    const auto start = std::chrono::steady_clock::now();
    if (!LoadLevel(engine, file)) state.SkipWithError("the level did not load");
    runs.push_back(Ms(start));
  }
  RecordMedian(state, "load", std::move(runs));
}

// Writes over a buffer larger than the cache, so what was touched before is in memory only.
void EvictCaches() {
  static std::vector<char> buffer(kCacheEvictBytes);
  for (size_t i = 0; i < buffer.size(); i += kCacheLineBytes) ++buffer[i];
  benchmark::DoNotOptimize(buffer.data());
}

void TeardownRun(benchmark::State& state, const char* measure, bool cold) {
  Prepare();
  const std::string file = LevelFile(static_cast<int>(state.range(0)));
  sky::Engine engine;
  std::vector<double> runs;
  for (auto _ : state) {
    if (!LoadLevel(engine, file)) state.SkipWithError("the level did not load");
    engine.RunFrame(0.02f);  // simulated once, as a level that was played
    if (cold) EvictCaches();
    const auto start = std::chrono::steady_clock::now();
    engine.SwapScene(std::make_unique<sky::Scene>());
    runs.push_back(Ms(start));
  }
  RecordMedian(state, measure, std::move(runs));
}

void Teardown(benchmark::State& state) { TeardownRun(state, "teardown", false); }
void TeardownCold(benchmark::State& state) { TeardownRun(state, "teardown_cold", true); }

void Frame(benchmark::State& state) {
  Prepare();
  const std::string file = LevelFile(static_cast<int>(state.range(0)));
  sky::Engine engine;
  if (!LoadLevel(engine, file)) state.SkipWithError("the level did not load");
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.02f);
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(0.02f);
    total += Ms(start);
    ++runs;
  }
  Record(state, "frame", total, runs);
}

BENCHMARK(Dispatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Teardown)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(TeardownCold)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Prints the table; returns false when a figure misses its limit.
bool ReportScaling() {
  bool ok = true;
  std::printf("\n%-14s %12s %12s %12s %14s\n", "ms", "1k", "10k", "100k", "100k / 10k");
  for (const auto& [measure, bySize] : Results()) {
    auto at = [&](int n) { auto it = bySize.find(n); return it == bySize.end() ? 0.0 : it->second; };
    const double growth = at(10000) > 0 ? at(100000) / at(10000) : 0;
    const bool checked = std::find(std::begin(kUncheckedGrowth), std::end(kUncheckedGrowth), measure) == std::end(kUncheckedGrowth);
    const bool linear = growth <= kMaxGrowth;
    ok = ok && (linear || !checked);
    std::printf("%-14s %12.3f %12.3f %12.3f %11.1f %s\n", measure.c_str(), at(1000), at(10000), at(100000), growth,
                !checked ? "(warm: not checked)" : linear ? "" : "FASTER THAN LINEAR");
  }
  const auto& r = Results();
  if (r.count("load") && r.at("load").count(10000) && r.at("load").at(10000) > kLoad10kLimitMs) {
    std::printf("load of 10k objects over %.0f ms\n", kLoad10kLimitMs);
    ok = false;
  }
  for (const char* teardown : {"teardown", "teardown_cold"})
    if (r.count(teardown) && r.at(teardown).count(100000) && r.at(teardown).at(100000) > kTeardown100kLimitMs) {
      std::printf("%s of 100k objects over %.0f ms\n", teardown, kTeardown100kLimitMs);
      ok = false;
    }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return ReportScaling() ? 0 : 1;
}
