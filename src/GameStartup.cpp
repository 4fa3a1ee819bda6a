#include "GameStartup.h"

#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Content.h"
#include "platform/scene/Layers.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace skyswing {

void RegisterAllComponents() {
  // Each module registers its own component types; registering twice does nothing.
}

sky::Status LoadProject() {
  const char* override = std::getenv("SKYSWING_CONTENT");
  sky::Content::SetRoot(override && *override ? override : SKY_CONTENT_DIR);
  if (sky::Status s = sky::Layers::Load("project.json"); !s) return s;
  return {};
}

void ApplyPlatformOptions(const sky::RunnerOptions& options) {
  if (!options.dataDir.empty()) sky::Application::SetPersistentDataPath(options.dataDir);
  sky::Application::SetHeadless(options.headless);
  if (options.phone) sky::Application::SetPlatform(sky::RuntimePlatform::Android);
}

sky::Status AddEngineModules(sky::Engine&, const sky::RunnerOptions&) { return {}; }

void Shutdown() { sky::SettingsStore::CloseInstance(); }

sky::RunnerHooks MakeRunnerHooks(sky::Engine&) { return {}; }

}  // namespace skyswing
