#pragma once
// An engine-wide module that lives across scenes (window, input devices, audio device).
// The frame function calls its hooks at fixed points; each module fills only its own.
namespace sky {

class Scene;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void PollEvents() {}                   // frame stage 1
  virtual void BeginRender() {}                  // frame stage 8, before the scene is drawn
  virtual void EndRender() {}                    // frame stage 8, after the interface
  virtual void OnSceneChanged(Scene& /*scene*/) {}  // a new scene has replaced the old one
};

}  // namespace sky
