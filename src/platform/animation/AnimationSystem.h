#pragma once
// Runs every active, enabled animator of the scene in the animator stage of the frame
// (after timed routines, before late updates), in the order they became active.
#include <cstddef>
#include <cstdint>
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
  // How many animators wrote their pose (and ran their IK pass) in the last frame: the
  // others were culled or had nothing to pose.
  int posedLastFrame() const { return posedLastFrame_; }

 private:
  void PrefetchAhead(size_t index) const;

  std::vector<Handle<Animator>> animators_;
  // The handles resolved, valid while the scene's structure (which every destruction
  // changes) stays at resolvedVersion_; removal clears an entry in both lists.
  std::vector<Animator*> resolved_;
  uint64_t resolvedVersion_ = ~uint64_t{0};
  bool compactPending_ = false;
  int posedLastFrame_ = 0;
};

}  // namespace sky
