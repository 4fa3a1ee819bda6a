#pragma once
// Runs every active, enabled animator of the scene in the animator stage of the frame
// (after timed routines, before late updates), in the order they became active.
#include <cstddef>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/SceneSystem.h"

namespace sky {

class Animator;

class AnimationSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t animatorCount() const;
  void Animate(float frameSeconds) override;

 private:
  std::vector<Handle<Animator>> animators_;
  bool compactPending_ = false;
};

}  // namespace sky
