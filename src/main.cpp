// skyswing: the game, interactive or headless. See the README for the command line.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameLoop.h"
#include "GameStartup.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Log.h"

// In sanitizer builds: Mesa and SDL keep a few allocations until exit, some in driver
// modules already unloaded, so leak checking would fail every run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Sets a bad command line apart from a failure while starting, which exits with 1.
constexpr int kUsageError = 2;

int Fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "skyswing: %s\n", message.c_str());
  return code;
}

// Picks the first scene from the command line's text: empty means build index 0, digits alone mean
// a build index, and anything else is a scene name. So "3" loads index 3 and "LevelSelect" loads
// by name.
sky::Status StartScene(sky::Engine& engine, const std::string& scene) {
  if (scene.empty()) return engine.scenes().LoadNow(0);
  if (scene.find_first_not_of("0123456789") != std::string::npos) return engine.scenes().LoadNow(scene);
  int index = 0;
  // The text is all digits here, so this fails only when the number does not fit an int, as with
  // 99999999999.
  if (std::from_chars(scene.data(), scene.data() + scene.size(), index).ec != std::errc())
    return sky::Status::Fail("no scene with build index " + scene);
  return engine.scenes().LoadNow(index);
}

}  // namespace

int main(int argc, char** argv) {
  auto options = sky::ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::fprintf(stderr, "skyswing: %s\n\n%s", options.error().c_str(), sky::RunnerUsage());
    return kUsageError;
  }
  if (options->help) {
    std::fputs(sky::RunnerUsage(), stdout);
    return 0;
  }
  if (options->headless) {
    // The final 0 keeps a value already set in the environment, so a driver chosen by the user
    // wins over these defaults.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  if (sky::Status s = skyswing::LoadProject(); !s) return Fail(s.error());
  skyswing::ApplyPlatformOptions(*options);
  skyswing::RegisterAllComponents();

  sky::Engine engine;
  if (sky::Status s = engine.scenes().LoadBuildList("scenes/build.json"); !s) return Fail(s.error());
  if (sky::Status s = skyswing::AddEngineModules(engine, *options); !s) return Fail(s.error());

  if (options->headless) {
    sky::HeadlessRunner runner(engine, *options, skyswing::MakeRunnerHooks(engine));
    // The exit code is kept so that Shutdown can run before returning, while the engine and runner
    // still exist; both are destroyed afterwards.
    const int code = runner.Run();
    skyswing::Shutdown();
    return code;
  }
  // Only the interactive path loads its scene here; the headless runner receives the options
  // instead.
  if (sky::Status s = StartScene(engine, options->scene); !s) return Fail(s.error());
  const int code = skyswing::RunInteractive(engine);
  skyswing::Shutdown();
  return code;
}
