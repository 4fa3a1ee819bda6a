#include "GameStartup.h"

#include <cstdlib>

#include "platform/app/AppLifecycle.h"
#include "platform/app/Application.h"
#include "platform/app/PlayerSettings.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Content.h"
#include "camera/CameraComponents.h"
#include "character/CharacterComponents.h"
#include "combat/CombatComponents.h"
#include "frontend/FrontendComponents.h"
#include "missions/GameManager.h"
#include "missions/MissionComponents.h"
#include "movement/MovementComponents.h"
#include "platform/ai/AiComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/DesktopCursor.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Window.h"
#include "platform/ui/UiComponents.h"
#include "platform/scene/Layers.h"
#include "platform/services/GameServicesModule.h"
#include "world/WorldComponents.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace skyswing {

void RegisterAllComponents() {
  // Each module registers its own component types; registering twice does nothing.
  sky::RegisterPhysicsComponents();
  sky::RegisterAnimationComponents();
  sky::RegisterRenderComponents();
  sky::RegisterAudioComponents();
  sky::RegisterUiComponents();
  sky::RegisterAiComponents();
  skyswing::RegisterCharacterComponents();
  skyswing::RegisterMovementComponents();
  skyswing::RegisterCombatComponents();
  skyswing::RegisterCameraComponents();
  skyswing::RegisterMissionComponents();
  skyswing::RegisterFrontendComponents();
  skyswing::RegisterWorldComponents();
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
  sky::PlayerSettings::LoadCurrent();  // after the data folder is known
  // Phones get the light renderer unless the player chose in the settings; the command
  // line, when it asks, wins for the run.
  const bool high = sky::PlayerSettings::Current().graphicsQuality() == sky::GraphicsQuality::High;
  sky::RenderQuality::Set(high ? sky::QualityLevel::High : sky::QualityLevel::Low);
  if (auto chosen = sky::RenderQuality::Parse(options.quality)) sky::RenderQuality::Set(*chosen);
  if (options.level) {
    // As if the level select had launched it: the gameplay scene plays this level, not
    // its own start level.
    GameManager::Instance().CurrentLevel = *options.level;
    GameManager::Instance().SessionStatus = 1;
  }
}

namespace {

// With no display SDL falls back to a driver that shows nothing, and an interactive run
// would play on unseen. Only a run that asks for such a driver gets one.
sky::Status CheckDisplay(const sky::Window& window, const sky::RunnerOptions& options) {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (options.headless || !window.headless() || (requested && *requested)) return {};
  return sky::Status::Fail(
      "no display found (is DISPLAY or WAYLAND_DISPLAY set?); to play without one, run headless: "
      "skyswing --headless --scene NAME --frames N (see --help)");
}

}  // namespace

sky::Status AddEngineModules(sky::Engine& engine, const sky::RunnerOptions& options) {
  // The window comes first: it pumps the platform's events that the input layer reads.
  sky::WindowSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.vsync = !options.headless;
  settings.paceWhenHeadless = !options.headless;  // an interactive run is paced on any driver
  settings.targetFrameRate = sky::Application::TargetFrameRate();
  auto window = sky::Window::Create(settings);
  if (!window) return sky::Status::Fail(window.error());
  if (sky::Status s = CheckDisplay(**window, options); !s) return s;
  engine.AddModule(std::move(*window));
  auto input = std::make_unique<sky::Input>();
  sky::Input::SetPhoneMode(options.phone);
  engine.AddModule(std::move(input));
  engine.AddModule(std::make_unique<sky::AppLifecycle>());
  if (!options.headless) engine.AddModule(std::make_unique<sky::DesktopCursor>());
  engine.AddModule(std::make_unique<sky::GameServicesModule>());
  return {};
}

void Shutdown() {
  sky::SettingsStore::CloseInstance();
  sky::AudioDevice::CloseAtExit();  // before the engine tears the scene down
}

namespace {

void ApplyTimelineEvent(const sky::TimelineEvent& e) {
  using Kind = sky::TimelineEvent::Kind;
  sky::InputScript& script = sky::Input::Script();
  switch (e.kind) {
    case Kind::Press: script.SetButton(e.name, true); break;
    case Kind::Release: script.SetButton(e.name, false); break;
    case Kind::Axis: script.SetAxis(e.name, e.value); break;
    case Kind::TouchBegin: script.BeginTouch(e.touchId, e.position); break;
    case Kind::TouchMove: script.MoveTouch(e.touchId, e.position); break;
    case Kind::TouchEnd: script.EndTouch(e.touchId); break;
    case Kind::Back: script.SetBackKey(e.value != 0); break;
  }
}

}  // namespace

sky::RunnerHooks MakeRunnerHooks(sky::Engine&) {
  sky::RunnerHooks hooks;
  hooks.applyInput = ApplyTimelineEvent;
  hooks.screenshot = [](const std::string& file) -> sky::Status {
    sky::Window* window = sky::Window::Current();
    if (!window) return sky::Status::Fail("no window to take a screenshot of");
    return window->SaveScreenshot(file);
  };
  return hooks;
}

}  // namespace skyswing
