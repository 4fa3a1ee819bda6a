#pragma once
// A per-scene engine system (physics world, animators, renderer, interface, audio).
// The frame function calls each stage on every system of the scene; a system that does
// not take part in a stage leaves its hook empty. Systems are created on first use with
// Scene::System<T>() and live as long as their scene.
namespace sky {

class Scene;
class SceneObject;

class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  virtual ~SceneSystem() = default;
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  Scene& scene() const { return scene_; }

  virtual void PhysicsStep(float /*stepSeconds*/) {}  // after the components' step callbacks
  virtual void Animate(float /*frameSeconds*/) {}
  virtual void Render() {}
  virtual void RenderInterface() {}
  virtual void UpdateAudio(float /*frameSeconds*/) {}
  virtual void OnObjectDestroyed(SceneObject& /*object*/) {}  // just before it is freed

 private:
  Scene& scene_;
};

}  // namespace sky
