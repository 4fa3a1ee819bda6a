// The audio costs a level pays outside its frames: decoding the shipped sounds into the
// mixer's format when a scene loads them, and closing the output when the game exits.
#include <benchmark/benchmark.h>

#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Content.h"

namespace {

std::vector<std::string> ShippedSounds(const std::string& ext) {
  std::vector<std::string> paths;
  for (const auto& e : std::filesystem::directory_iterator(sky::Content::Resolve("sounds"))) {
    if (e.path().extension() == ext) paths.push_back("sounds/" + e.path().filename().string());
  }
  return paths;
}

// Every shipped sound of one kind decoded from its file, bypassing the clip cache (what
// the first load of a level pays).
void BM_DecodeShippedSounds(benchmark::State& state, const char* ext) {
  const auto paths = ShippedSounds(ext);
  for (auto _ : state) {
    for (const auto& p : paths) {
      auto chunk = sky::AudioDevice::Get().LoadChunk(p);
      if (!chunk) {
        state.SkipWithError(chunk.error().c_str());
        return;
      }
      Mix_FreeChunk(*chunk);
    }
  }
  state.counters["clips"] = static_cast<double>(paths.size());
}
BENCHMARK_CAPTURE(BM_DecodeShippedSounds, wav, ".wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeShippedSounds, ogg, ".ogg")->Unit(benchmark::kMillisecond);

// Closing and reopening the silent output, as a headless run ends and the next starts:
// the close waits for the mixer thread to drain.
void BM_CloseAndReopenSilentOutput(benchmark::State& state) {
  for (auto _ : state) sky::AudioDevice::Get().Reopen(/*playThroughDriver=*/false);
}
BENCHMARK(BM_CloseAndReopenSilentOutput)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  sky::Content::SetRoot(SKY_BENCH_CONTENT_DIR);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
