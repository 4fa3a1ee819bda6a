#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"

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
  for (Animator*& a : resolved_)
    if (a == &animator) a = nullptr;
  compactPending_ = true;
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const auto& h) { return bool(h); }));
}

// Animators and their bones lie scattered in the heap: an animator is asked for two
// places ahead, and its layers and bones one place ahead (its fields have arrived by then),
// so that they arrive while the animators before it run instead of one miss after another
// once it runs. Only while the resolved list is current (removals clear its entries).
void AnimationSystem::PrefetchAhead(size_t i) const {
  if (resolvedVersion_ != Scene::structureVersion()) return;
  const size_t count = resolved_.size();
  if (i + 2 < count && resolved_[i + 2]) resolved_[i + 2]->PrefetchState();
  if (i + 1 < count && resolved_[i + 1]) resolved_[i + 1]->PrefetchPose();
}

void AnimationSystem::Animate(float frameSeconds) {
  if (resolvedVersion_ != Scene::structureVersion() || resolved_.size() != animators_.size()) {
    resolved_.resize(animators_.size());
    for (size_t i = 0; i < animators_.size(); ++i) resolved_[i] = animators_[i].get();
    resolvedVersion_ = Scene::structureVersion();
  }
  posedLastFrame_ = 0;
  for (size_t i = 0; i < animators_.size(); ++i) {
    PrefetchAhead(i);
    // An animator's callbacks may add animators or change the scene: then ask the handle.
    const bool current = i < resolved_.size() && resolvedVersion_ == Scene::structureVersion();
    Animator* a = current ? resolved_[i] : animators_[i].get();
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Animate(frameSeconds);
    if (a->posed()) ++posedLastFrame_;
  }
  if (compactPending_) {
    std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
    resolved_.clear();  // resolved again next frame, in the compacted order
    compactPending_ = false;
  }
}

}  // namespace sky
