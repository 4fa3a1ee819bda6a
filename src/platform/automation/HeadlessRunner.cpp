/*
 * Runs a scene for a fixed number of frames and returns a process exit code. Run prepares, steps
 * the frames and writes the dump; the first failure skips the remaining stages, is printed to
 * stderr and gives 1. Prepare loads the input timeline that RunFrames replays, and RunFrames
 * gathers the per-frame values that WriteDump adds to the final ones.
 */
#include "platform/automation/HeadlessRunner.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneFile.h"

namespace sky {

HeadlessRunner::HeadlessRunner(Engine& engine, RunnerOptions options, RunnerHooks hooks)
    : engine_(engine), options_(std::move(options)), hooks_(std::move(hooks)) {}

int HeadlessRunner::Run() {
  Status s = Prepare();
  if (s) s = RunFrames();
  if (s) s = WriteDump();
  if (!s) {
    error_ = s.error();
    std::fprintf(stderr, "skyswing: %s\n", error_.c_str());
    return 1;
  }
  return 0;
}

Status HeadlessRunner::Prepare() {
  // Seeding comes before the scene load, so random numbers drawn while loading also follow from
  // the seed.
  Random::InitState(options_.seed);
  engine_.scenes().SetDeterministic(true);
  if (!options_.inputTimeline.empty()) {
    auto t = InputTimeline::Load(options_.inputTimeline);
    if (!t) return Status::Fail(t.error());
    timeline_ = std::move(*t);
  }
  int index = -1;
  const std::string& scene = options_.scene;
  auto [p, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
  // The whole text must be a number: "3" loads index 3, while "3rd" leaves characters over and is
  // taken as a name, as is a number too large for int.
  const bool isIndex = ec == std::errc() && p == scene.data() + scene.size();
  if (Status s = isIndex ? engine_.scenes().LoadNow(index) : engine_.scenes().LoadNow(scene); !s) return s;
  // Assignments need the loaded scene, and are made before frame 0 so that it already runs with
  // them.
  for (const ValueAssignment& a : options_.assignments)
    if (Status s = SceneFile::WriteValue(engine_.scene(), a.path, nlohmann::json::parse(a.json)); !s) return s;
  return {};
}

Status HeadlessRunner::RunFrames() {
  // Frames count from 0, so a run of 60 ends with frame 59. Input is applied before its frame
  // runs; screenshots and watched values are taken after it and show its result.
  for (int frame = 0; frame < options_.frames; ++frame) {
    for (const TimelineEvent* e : timeline_.At(frame))
      if (hooks_.applyInput) hooks_.applyInput(*e);
    engine_.RunFrame(options_.frameTime);
    if (frame == 0) LogStartup();
    for (const auto& shot : options_.screenshots) {
      if (shot.frame != frame) continue;
      if (!hooks_.screenshot) return Status::Fail("screenshots need the renderer, which this build does not have");
      if (Status s = hooks_.screenshot(shot.file); !s) return s;
    }
    if (options_.dumpEveryFrame && !options_.watches.empty()) {
      auto values = ReadWatches();
      if (!values) return Status::Fail(values.error());
      everyFrame_.push_back({{"frame", frame}, {"values", std::move(*values)}});
    }
  }
  return {};
}

void HeadlessRunner::LogStartup() {
  const double seconds = Application::SecondsSinceProcessStart();
  if (seconds >= 0) Log::Info("first frame rendered {:.0f} ms after the process started", seconds * 1000);
}

Result<nlohmann::json> HeadlessRunner::ReadWatches() const {
  nlohmann::json values = nlohmann::json::object();
  // One unreadable watch fails the whole read, so with per-frame dumping it ends the run at the
  // first frame.
  for (const auto& w : options_.watches) {
    auto v = SceneFile::ReadWatch(engine_.scene(), w);
    if (!v) return Result<nlohmann::json>::Fail(v.error());
    values[w] = std::move(*v);
  }
  return values;
}

Status HeadlessRunner::WriteDump() {
  if (options_.dumpFile.empty()) return {};
  auto values = ReadWatches();
  if (!values) return Status::Fail(values.error());
  nlohmann::json dump = {{"scene", engine_.scene().name()},
                         {"frames", options_.frames},
                         {"frameTime", options_.frameTime},
                         {"seed", options_.seed},
                         {"values", std::move(*values)}};
  if (options_.dumpEveryFrame) dump["everyFrame"] = everyFrame_;
  std::ofstream out(options_.dumpFile, std::ios::binary | std::ios::trunc);
  if (!out) return Status::Fail(options_.dumpFile + ": cannot write the dump");
  // Names come from file names and arguments, which need not be UTF-8: such bytes are
  // written as U+FFFD rather than refusing the whole dump.
  out << dump.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  if (!out) return Status::Fail(options_.dumpFile + ": cannot write the dump");
  return {};
}

}  // namespace sky
