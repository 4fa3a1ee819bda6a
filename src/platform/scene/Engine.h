#pragma once
// The running engine: the current scene, the scene list, engine modules, and the one
// frame function. Constructing an Engine makes it the current one.
//
// A frame, top to bottom (RunFrame):
//   1. poll platform events and update input (engine modules)
//   2. advance time: frame time = real (or fixed) frame duration x time scale
//   3. physics steps, while the accumulator holds a 0.02 s step (at most 0.1 s of
//      catch-up): first-frame callbacks still owed, components' step callbacks in scene
//      order, then every system's physics step (forces, drag, simulation, contacts)
//   4. first-frame callbacks still owed, then every active component's frame update
//   5. delayed and repeating calls that are due, then timed routines that are due
//   6. animators (systems' animate stage)
//   7. late updates
//   8. render the scene, then the interface; audio
//   9. end of frame: deferred destroys, then a pending scene change
#include <chrono>
#include <memory>
#include <vector>

#include "platform/scene/EngineModule.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace sky {

// Where the last frame's time went, in seconds of real time, for profiling views and
// benchmarks. Logic is every component callback stage; render includes the engine
// modules' render hooks (the window's buffer swap) and the interface.
struct FrameTimings {
  double input = 0;
  double logic = 0;
  double physics = 0;
  double animation = 0;
  double render = 0;
  double audio = 0;
  double end = 0;
  double total() const { return input + logic + physics + animation + render + audio + end; }
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  Scene& scene() { return *scene_; }
  SceneManager& scenes() { return scenes_; }

  void AddModule(std::unique_ptr<EngineModule> module);
  template <class T>
  T* FindModule() const;

  void RunFrame(float realFrameSeconds);
  void SwapScene(std::unique_ptr<Scene> scene);  // tears the old scene down first

  const FrameTimings& lastFrameTimings() const { return timings_; }

  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

 private:
  void RunPhysicsSteps();
  template <class Fn>
  void ForEachSystem(Fn&& fn);

  std::unique_ptr<Scene> scene_;
  SceneManager scenes_{*this};
  std::vector<std::unique_ptr<EngineModule>> modules_;
  // Adds the time since the last lap to `into`.
  void Lap(double& into);

  double accumulator_ = 0;
  FrameTimings timings_;
  std::chrono::steady_clock::time_point lap_;
  bool quitRequested_ = false;
};

template <class T>
T* Engine::FindModule() const {
  for (const auto& m : modules_)
    if (auto* t = dynamic_cast<T*>(m.get())) return t;
  return nullptr;
}

}  // namespace sky
