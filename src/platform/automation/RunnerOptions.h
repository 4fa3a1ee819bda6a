#pragma once
// The game binary's command line: an interactive start or a headless, deterministic run.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace sky {

struct ScreenshotRequest {
  int frame = 0;
  std::string file;
};

struct RunnerOptions {
  bool headless = false;
  std::string scene;             // a build-list name, a build index, or a scene file path
  std::optional<int> level;      // handed to the game before the scene starts
  int frames = 0;                // headless: frames to run
  float frameTime = 1.0f / 60.0f;
  uint32_t seed = 1;
  std::string inputTimeline;     // JSON timeline of button, axis and touch events
  std::string dumpFile;          // JSON with the watched values
  std::vector<std::string> watches;
  bool dumpEveryFrame = false;
  std::vector<ScreenshotRequest> screenshots;
  std::string dataDir;           // persistent data folder override
  bool phone = false;            // desktop phone mode: Android platform, mouse as first touch
  int width = 1280, height = 720;
  bool help = false;
};

Result<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args);
const char* RunnerUsage();

}  // namespace sky
