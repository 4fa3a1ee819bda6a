#pragma once
// Start-up of the game binary: where content is, the project's layers and tags, the
// build's scene list, the registration of every component type, and the engine modules.
#include <memory>

#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Result.h"
#include "platform/scene/Engine.h"

namespace skyswing {

void RegisterAllComponents();
sky::Status LoadProject();  // content folder, layers and tags, scene list
void ApplyPlatformOptions(const sky::RunnerOptions& options);  // data folder, headless, phone mode
void Shutdown();  // commits what the settings store holds and closes the audio output
// Opens the window, input and audio modules the build has, in frame order.
sky::Status AddEngineModules(sky::Engine& engine, const sky::RunnerOptions& options);
sky::RunnerHooks MakeRunnerHooks(sky::Engine& engine);

}  // namespace skyswing
