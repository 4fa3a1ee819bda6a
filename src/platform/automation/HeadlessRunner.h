#pragma once
// Runs a scene for a number of frames at a fixed frame time, feeding a scripted input
// timeline, writing screenshots at given frames and a JSON dump of watched values:
//   { "scene": "Playground", "frames": 120, "frameTime": 0.016667, "seed": 1,
//     "values": { "Hero/Transform.position": [x, y, z], ... },
//     "everyFrame": [ { "frame": 0, "values": { ... } }, ... ] }     (with --every-frame)
// The same arguments and seed give the same dump, byte for byte.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/automation/InputTimeline.h"
#include "platform/automation/RunnerOptions.h"
#include "platform/core/Result.h"

namespace sky {

class Engine;

// What the runner needs from modules above the scene layer.
struct RunnerHooks {
  std::function<void(const TimelineEvent&)> applyInput;         // feeds the input layer
  std::function<Status(const std::string& pngFile)> screenshot;  // writes the last rendered frame
};

class HeadlessRunner {
 public:
  HeadlessRunner(Engine& engine, RunnerOptions options, RunnerHooks hooks);
  // 0 when the run and its dump succeeded; 1 with a message on stderr otherwise.
  int Run();
  const std::string& error() const { return error_; }

 private:
  Status Prepare();
  Status RunFrames();
  void LogStartup();  // how long the process took to its first rendered frame
  Status WriteDump();
  // A watch read once in the run stays good: when its object is gone later (destroyed,
  // or another scene loaded) it reads as null. A watch never read is an error.
  Result<nlohmann::json> ReadWatches();
  void NoteReadableWatches();

  Engine& engine_;
  RunnerOptions options_;
  RunnerHooks hooks_;
  InputTimeline timeline_;
  nlohmann::json everyFrame_ = nlohmann::json::array();
  std::vector<bool> watchRead_;  // per watch: read at least once in this run
  std::string error_;
};

}  // namespace sky
