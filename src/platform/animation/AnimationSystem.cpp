#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace sky {

void AnimationSystem::Add(Animator& animator) {
  for (const Handle<Animator>& h : animators_)
    if (h == &animator) return;
  animators_.push_back(Handle<Animator>(&animator));
}

// Entries are cleared rather than erased, so removing during a frame keeps the walk valid.
void AnimationSystem::Remove(Animator& animator) {
  for (Handle<Animator>& h : animators_)
    if (h == &animator) h = nullptr;
  compactPending_ = true;
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const auto& h) { return bool(h); }));
}

void AnimationSystem::Animate(float frameSeconds) {
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i].get();
    if (a && a->isActiveAndEnabled()) a->Animate(frameSeconds);
  }
  if (compactPending_) {
    std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
    compactPending_ = false;
  }
}

}  // namespace sky
