// The scene layer's costs: one frame's callback dispatch over 10,000 objects, loading a
// 10,000-object scene file, and the memory that scene takes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/core/Content.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TypeInfo.h"

namespace {

constexpr int kObjects = 10000;

// A typical small game component: a little state touched every step and frame.
struct Spinner : sky::Component {
  float speed = 90;
  float angle = 0;
  int steps = 0;
  void OnStep() override { ++steps; }
  void OnFrame() override { angle += speed * 0.016f; }
  static void Describe(sky::ComponentType<Spinner>& t) {
    t.Field("speed", &Spinner::speed).Field("angle", &Spinner::angle).Field("steps", &Spinner::steps);
  }
};

void Register() { sky::ComponentRegistry::Global().Register<Spinner>("Spinner"); }

// Ten roots of a thousand objects each, every object with one component.
std::string SceneText() {
  sky::Json objects = sky::Json::array();
  for (int r = 0; r < 10; ++r) {
    sky::Json children = sky::Json::array();
    for (int i = 0; i < kObjects / 10 - 1; ++i)
      children.push_back({{"name", "Item " + std::to_string(i)},
                          {"position", {i * 0.5, 0, r}},
                          {"components", {{{"type", "Spinner"}, {"fields", {{"speed", i % 360}}}}}}});
    objects.push_back({{"name", "Block " + std::to_string(r)},
                       {"components", {{{"type", "Spinner"}}}},
                       {"children", std::move(children)}});
  }
  return sky::Json{{"name", "Big"}, {"objects", std::move(objects)}}.dump();
}

long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

void BM_LoadScene10k(benchmark::State& state) {
  Register();
  const std::string text = SceneText();
  const long before = PeakResidentKiB();
  for (auto _ : state) {
    sky::Engine engine;
    auto doc = sky::SceneFile::Parse(text, "big.json");
    sky::Status s = sky::SceneFile::Build(engine.scene(), *doc, "big.json");
    benchmark::DoNotOptimize(s);
  }
  state.counters["peak_MiB"] = PeakResidentKiB() / 1024.0;
  state.counters["peak_growth_MiB"] = (PeakResidentKiB() - before) / 1024.0;
  state.counters["file_MiB"] = text.size() / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadScene10k)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FrameDispatch10k(benchmark::State& state) {
  Register();
  sky::Engine engine;
  auto doc = sky::SceneFile::Parse(SceneText(), "big.json");
  if (!doc || !sky::SceneFile::Build(engine.scene(), *doc, "big.json")) state.SkipWithError("scene did not build");
  engine.RunFrame(0.02f);  // first-frame callbacks out of the way
  for (auto _ : state) engine.RunFrame(0.02f);  // one physics step and one frame update
  state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
}
BENCHMARK(BM_FrameDispatch10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
