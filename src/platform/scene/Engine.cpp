#include "platform/scene/Engine.h"

#include <cassert>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/Time.h"

namespace sky {
namespace {
Engine* g_current = nullptr;
constexpr double kStepTolerance = 1e-7;  // seconds; absorbs float drift in the accumulator

// By default glibc keeps freed small blocks on deferred lists and merges them with their
// neighbours only at the next large allocation. When a level ends, its hundreds of
// thousands of small blocks (objects, components, physics entries, tree nodes) are freed,
// and the deferred pass then walks all of them a second time, long after they left the
// cache: with a large level that pass was a third of the teardown. Merging at free time
// touches each block once, while it is still in cache. The per-thread caches in front of
// the allocator stay, so short-lived small blocks cost the same as before.
void MergeFreedBlocksAtOnce() {
#if defined(__GLIBC__)
  static const bool done = mallopt(M_MXFAST, 0) == 1;
  (void)done;
#endif
}
}  // namespace

Engine::Engine() : scene_(std::make_unique<Scene>()) {
  MergeFreedBlocksAtOnce();
  g_current = this;
  Time::Reset();
}

Engine::~Engine() {
  scene_->TearDown();  // while it is still the current scene
  scene_.reset();
  modules_.clear();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::AddModule(std::unique_ptr<EngineModule> module) { modules_.push_back(std::move(module)); }

template <class Fn>
void Engine::ForEachSystem(Fn&& fn) {
  // Systems may be created during a stage; walk by index.
  for (size_t i = 0; i < scene_->systems().size(); ++i) fn(*scene_->systems()[i]);
}

void Engine::SwapScene(std::unique_ptr<Scene> scene) {
  scene_->TearDown();  // the old scene's destruction callbacks run while it is still current
  scene_ = std::move(scene);
  accumulator_ = 0;
  for (auto& m : modules_) m->OnSceneChanged(*scene_);
}

void Engine::Lap(double& into) {
  const auto now = std::chrono::steady_clock::now();
  into += std::chrono::duration<double>(now - lap_).count();
  lap_ = now;
}

void Engine::RunPhysicsSteps() {
  accumulator_ += Time::deltaTime();
  if (accumulator_ > Time::kMaxCatchUp) accumulator_ = Time::kMaxCatchUp;
  while (accumulator_ + kStepTolerance >= Time::kFixedStep) {
    accumulator_ -= Time::kFixedStep;
    Time::BeginPhysicsStep();
    scene_->RunStepCallbacks();
    Lap(timings_.logic);
    ForEachSystem([](SceneSystem& s) { s.PhysicsStep(Time::kFixedStep); });
    Lap(timings_.physics);
    Time::EndPhysicsStep();
  }
}

void Engine::RunFrame(float realFrameSeconds) {
  timings_ = {};
  lap_ = std::chrono::steady_clock::now();

  // 1. Platform events and input.
  for (auto& m : modules_) m->PollEvents();

  // 2. Time.
  Time::BeginFrame(realFrameSeconds);
  scene_->AdvanceClock(Time::deltaTime());
  Lap(timings_.input);

  // 3. Physics steps. A component's first-frame callback comes before its first step.
  scene_->RunFirstFrameCallbacks();
  RunPhysicsSteps();

  // 4. First-frame callbacks, then frame updates.
  scene_->RunFrameCallbacks();

  // 5. Delayed calls, then timed routines.
  scene_->RunDelayedCalls();
  scene_->RunRoutines();
  Lap(timings_.logic);

  // 6. Animators.
  const float dt = Time::deltaTime();
  ForEachSystem([dt](SceneSystem& s) { s.Animate(dt); });
  Lap(timings_.animation);

  // 7. Late updates.
  scene_->RunLateCallbacks();
  Lap(timings_.logic);

  // 8. Render the scene, then the interface; audio follows the frame's state.
  for (auto& m : modules_) m->BeginRender();
  ForEachSystem([](SceneSystem& s) { s.Render(); });
  ForEachSystem([](SceneSystem& s) { s.RenderInterface(); });
  Lap(timings_.render);
  ForEachSystem([dt](SceneSystem& s) { s.UpdateAudio(dt); });
  Lap(timings_.audio);
  for (auto& m : modules_) m->EndRender();
  Lap(timings_.render);

  // 9. End of frame: deferred destroys, then a scene change. Destroying last matters:
  // anything earlier in the frame may still hold the objects it was handed.
  scene_->FlushDestroys();
  scenes_.ProcessPending();
  Lap(timings_.end);
}

}  // namespace sky
