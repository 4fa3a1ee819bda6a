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

// A value set after the scene has loaded and before its first frame.
struct ValueAssignment {
  std::string path;  // "Object/Component.field" or "Object/Transform.position"
  std::string json;  // the value as a scene file gives it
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
  std::string quality;           // "low" or "high"; empty: low in phone mode, else high
  std::vector<ValueAssignment> assignments;  // headless: --set values
  bool help = false;
};

Result<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args);
const char* RunnerUsage();

}  // namespace sky
