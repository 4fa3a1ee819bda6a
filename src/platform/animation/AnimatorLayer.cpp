/*
 * Runs one layer's state machine on normalised clocks, where 1.0 is one full loop and the whole
 * part counts loops. A frame advances the current state, and the next one during a cross-fade,
 * gathering crossed events and root motion, then mixes the root motion and either finishes the
 * fade or looks for a new transition. Entries and exits are queued as callbacks with a snapshot of
 * the state. Pose sampling is separate and const: it reads the clocks and blend weights the last
 * update or play call left behind, so it belongs after them.
 */
#include "platform/animation/AnimatorLayer.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/BlendWeights.h"
#include "platform/core/Log.h"

namespace sky {
namespace {
constexpr float kEmptyStateLength = 1.0f;  // seconds; a state without a clip still runs its clock
constexpr int kMaxEventLoopsPerFrame = 8;  // loops of one clip whose events one frame may fire
}  // namespace

// The layer keeps a pointer to the definition, which must outlive it. Behaviours are stored by
// state index, and one that can't be created is logged and left out while the rest of the state
// still works.
AnimatorLayer::AnimatorLayer(const AnimatorLayerDef& def, const std::string& owner) : def_(&def), weight_(def.weight) {
  behaviours_.resize(def.states.size());
  for (size_t s = 0; s < def.states.size(); ++s) {
    for (const BehaviourEntry& entry : def.states[s].behaviours) {
      LoadContext c;
      auto b = BehaviourRegistry::Global().Create(*entry.type, entry.fields, c);
      if (b) behaviours_[s].push_back(std::move(b));
      else Log::Error("animator on '{}': behaviour '{}' of state '{}': {}", owner, entry.type->name, def.states[s].name, c.error);
    }
  }
  current_.state = def.defaultState;
}

// ---- the frame ---------------------------------------------------------------------

void AnimatorLayer::Update(float seconds, AnimatorParameters& params) {
  fired_.clear();
  // The default state is entered on the first update, not at construction. If Play came first,
  // started_ is already set and the default state gets neither an entry nor an exit callback.
  if (!started_) {
    started_ = true;
    Enter(current_, current_.state, current_.time);
  }
  Advance(current_, seconds, params);
  if (inTransition_) {
    Advance(next_, seconds, params);
    transitionElapsed_ += seconds;
  }
  // Taken after the elapsed time has grown, so on the frame that ends the fade the weight is 1 and
  // the root motion is wholly the next state's.
  const float w = TransitionWeight();
  rootDeltaPosition_ = inTransition_ ? Vector3::Lerp(current_.rootPosition, next_.rootPosition, w) : current_.rootPosition;
  rootDeltaRotation_ =
      inTransition_ ? Quaternion::Slerp(current_.rootRotation, next_.rootRotation, w) : current_.rootRotation;
  if (inTransition_) {
    if (transitionElapsed_ >= transitionDuration_) CompleteTransition();
    return;  // a transition in progress is not interrupted
  }
  // The search follows the advance, so a destination entered here sits at its offset until the
  // next update, and this frame's root motion remains the old state's.
  if (const AnimatorTransitionDef* t = FindTransition(params)) StartTransition(*t, params);
}

void AnimatorLayer::Play(int state, float normalizedTime) {
  // During a fade both states have had their entry queued, so both get an exit. The snapshots must
  // be taken before Enter overwrites current_.
  if (started_) {
    callbacks_.push_back({false, current_.state, Info(current_)});
    if (inTransition_) callbacks_.push_back({false, next_.state, Info(next_)});
  }
  started_ = true;
  inTransition_ = false;
  Enter(current_, state, normalizedTime);
}

void AnimatorLayer::Enter(Playback& p, int state, float normalizedTime) {
  p.state = state;
  p.time = p.previous = normalizedTime;
  p.fresh = true;
  p.rootPosition = Vector3::Zero();
  p.rootRotation = Quaternion::Identity();
  p.length = StateLength(p);
  callbacks_.push_back({true, state, Info(p)});
}

float AnimatorLayer::TransitionWeight() const {
  if (!inTransition_) return 0;
  return transitionDuration_ > 0 ? Mathf::Clamp01(transitionElapsed_ / transitionDuration_) : 1.0f;
}

// ---- playing a state ---------------------------------------------------------------

void AnimatorLayer::Advance(Playback& p, float seconds, const AnimatorParameters& params) {
  // The order matters: a blend's length depends on its weights, and the clock step divides by that
  // length. For example, 0.5 s at speed 2 in a 4 s clip adds 0.25 to the time.
  ComputeWeights(p, params);
  p.length = StateLength(p);
  p.speed = StateSpeed(p.state, params);
  p.previous = p.time;
  p.time += seconds * p.speed / p.length;
  CollectEvents(p);
  CollectRootMotion(p);
  p.fresh = false;
}

void AnimatorLayer::ComputeWeights(Playback& p, const AnimatorParameters& params) const {
  const AnimatorStateDef& s = def_->states[p.state];
  if (!s.hasBlend) return;
  if (s.blend.kind == BlendTreeDef::Kind::Simple1D)
    BlendWeights::Compute1D(s.blend, params.FloatAt(s.blend.parameterX), p.weights);
  else
    BlendWeights::Compute2D(s.blend, {params.FloatAt(s.blend.parameterX), params.FloatAt(s.blend.parameterY)}, p.weights);
}

// A blend's length is the weighted sum of its clips: weights 0.25 and 0.75 on clips of 2 s and 4 s
// give 3.5 s. Until weights exist for every child, the first child's length stands in. A sum near
// zero is replaced so that Advance doesn't divide by it.
float AnimatorLayer::StateLength(const Playback& p) const {
  const AnimatorStateDef& s = def_->states[p.state];
  if (s.clip) return s.clip->length();
  if (!s.hasBlend || p.weights.size() != s.blend.children.size()) return s.hasBlend ? s.blend.children[0].clip->length() : kEmptyStateLength;
  float length = 0;
  for (size_t i = 0; i < p.weights.size(); ++i) length += p.weights[i] * s.blend.children[i].clip->length();
  return length > Mathf::Epsilon ? length : kEmptyStateLength;
}

float AnimatorLayer::StateSpeed(int state, const AnimatorParameters& params) const {
  const AnimatorStateDef& s = def_->states[state];
  return s.speedParameter >= 0 ? s.speed * params.FloatAt(s.speedParameter) : s.speed;
}

// Within a blend only the heaviest clip fires, so a blend of two clips that carry the same
// event does not fire it twice.
const AnimationClip* AnimatorLayer::EventClip(const Playback& p) const {
  const AnimatorStateDef& s = def_->states[p.state];
  if (s.clip) return s.clip.get();
  if (!s.hasBlend || p.weights.empty()) return nullptr;
  // On equal weights the earlier child wins, because a later one must be strictly heavier.
  size_t best = 0;
  for (size_t i = 1; i < p.weights.size(); ++i)
    if (p.weights[i] > p.weights[best]) best = i;
  return s.blend.children[best].clip.get();
}

void AnimatorLayer::CollectEvents(const Playback& p) {
  const AnimationClip* clip = EventClip(p);
  // Nothing fires while the clock runs backwards.
  if (!clip || clip->events().empty() || p.time < p.previous) return;
  // Each event is tested once per loop touched by the frame. Going from 0.9 to 1.2 covers loops 0
  // and 1, so an event at 0.1 is tried at 0.1 and 1.1, and the second fires. A clip that doesn't
  // loop has loop 0 alone, so its events can't repeat once the clock passes 1.
  const int firstLoop = static_cast<int>(std::floor(p.previous));
  const int lastLoop = clip->loop() ? std::min(static_cast<int>(std::floor(p.time)), firstLoop + kMaxEventLoopsPerFrame - 1)
                                    : 0;
  for (int loop = std::max(firstLoop, 0); loop <= lastLoop; ++loop) {
    for (const AnimationEvent& e : clip->events()) {
      const float at = static_cast<float>(loop) + e.time;
      // The start of the interval is excluded because the previous frame already fired events
      // there. A freshly entered state had no such frame, so its start counts.
      const bool after = p.fresh ? at >= p.previous : at > p.previous;
      if (after && at <= p.time) fired_.push_back({&e});
    }
  }
}

void AnimatorLayer::CollectRootMotion(Playback& p) const {
  const AnimatorStateDef& s = def_->states[p.state];
  if (s.clip) {
    p.rootPosition = s.clip->RootDeltaPosition(p.previous, p.time);
    p.rootRotation = s.clip->RootDeltaRotation(p.previous, p.time);
    return;
  }
  p.rootPosition = Vector3::Zero();
  p.rootRotation = Quaternion::Identity();
  if (!s.hasBlend) return;
  // Starts from all zeros, not identity, so that the sum holds nothing but the weighted clip
  // rotations.
  Quaternion sum(0, 0, 0, 0);
  for (size_t i = 0; i < p.weights.size(); ++i) {
    if (p.weights[i] <= 0) continue;
    const AnimationClip& clip = *s.blend.children[i].clip;
    p.rootPosition += clip.RootDeltaPosition(p.previous, p.time) * p.weights[i];
    const Quaternion q = clip.RootDeltaRotation(p.previous, p.time);
    // q and -q are the same rotation, so one pointing away from the sum is negated; otherwise the
    // two would cancel instead of averaging.
    const float w = Quaternion::Dot(sum, q) < 0 ? -p.weights[i] : p.weights[i];
    sum = {sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w};
  }
  if (Quaternion::Dot(sum, sum) > Mathf::Epsilon) p.rootRotation = sum.Normalized();
}

// ---- transitions -------------------------------------------------------------------

const AnimatorTransitionDef* AnimatorLayer::FindTransition(const AnimatorParameters& params) const {
  // The first transition that can be taken wins, so list order is priority, and any-state
  // transitions come before the state's own.
  for (const AnimatorTransitionDef& t : def_->anyStateTransitions) {
    // Without this check, an any-state transition whose conditions stay true would keep restarting
    // its own destination.
    if (t.destination == current_.state && !t.canTransitionToSelf) continue;
    if (CanTake(t, params)) return &t;
  }
  for (const AnimatorTransitionDef& t : def_->states[current_.state].transitions)
    if (CanTake(t, params)) return &t;
  return nullptr;
}

bool AnimatorLayer::CanTake(const AnimatorTransitionDef& t, const AnimatorParameters& params) const {
  if (t.hasExitTime && !ExitTimeReached(t)) return false;
  for (const AnimatorCondition& c : t.conditions)
    if (!params.Test(c)) return false;
  return true;
}

// An exit time of 1 or more is reached once; below 1 it comes round again in every loop,
// at that fraction of the loop.
bool AnimatorLayer::ExitTimeReached(const AnimatorTransitionDef& t) const {
  // From 1 upwards the test stays true once passed, so conditions may be met later. Below 1 it
  // holds just on the frame that crosses the point, and the conditions must hold on that same
  // frame.
  if (t.exitTime >= 1) return current_.time >= t.exitTime;
  const float base = std::floor(current_.previous);
  // Two candidates are needed because a frame can cross into the next loop: from 0.9 to 1.3 with
  // exit time 0.25, the point 0.25 is behind but 1.25 is crossed.
  for (float at : {base + t.exitTime, base + 1 + t.exitTime})
    if ((current_.fresh ? at >= current_.previous : at > current_.previous) && at <= current_.time) return true;
  return false;
}

void AnimatorLayer::StartTransition(const AnimatorTransitionDef& t, AnimatorParameters& params) {
  params.ConsumeTriggers(t.conditions);
  Enter(next_, t.destination, t.offset);
  // The pose may be sampled before next_ is first advanced, and a blend state without weights
  // would give a bare reset pose.
  ComputeWeights(next_, params);
  inTransition_ = true;
  transitionElapsed_ = 0;
  transitionDuration_ = t.duration;
  if (t.duration <= 0) CompleteTransition();
}

// The old state's exit is queued here, after the new state's entry from StartTransition, so
// callbacks see the entry first. After the swap next_ holds stale data, which is ignored while
// inTransition_ is false.
void AnimatorLayer::CompleteTransition() {
  callbacks_.push_back({false, current_.state, Info(current_)});
  std::swap(current_, next_);
  inTransition_ = false;
}

AnimatorStateInfo AnimatorLayer::Info(const Playback& p) const {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const AnimatorStateDef& s = def_->states[p.state];
  info.shortNameHash = s.shortNameHash;
  info.fullPathHash = s.fullPathHash;
  info.normalizedTime = p.time;
  info.length = p.length;
  info.speed = p.speed;
  // For a blend, the first child decides whether the state reports itself as looping.
  const AnimationClip* clip = s.clip ? s.clip.get() : (s.hasBlend ? s.blend.children[0].clip.get() : nullptr);
  info.loop = clip && clip->loop();
  info.valid = true;
  return info;
}

// ---- pose --------------------------------------------------------------------------

void AnimatorLayer::SamplePlayback(const Playback& p, Pose& out, Pose& scratch) const {
  const AnimatorStateDef& s = def_->states[p.state];
  out.Reset();
  if (s.clip) {
    s.clip->Sample(s.clip->ClipSeconds(p.time), out);
    return;
  }
  if (!s.hasBlend || p.weights.size() != s.blend.children.size()) return;
  // One child carrying the whole weight: accumulating it onto zeros would copy it exactly.
  if (std::count_if(p.weights.begin(), p.weights.end(), [](float w) { return w > 0; }) == 1) {
    // The shortcut needs a weight of exactly 1; a lone weight of 0.5 still takes the accumulating
    // path below.
    const auto whole = std::find(p.weights.begin(), p.weights.end(), 1.0f);
    if (whole != p.weights.end()) {
      const AnimationClip& clip = *s.blend.children[static_cast<size_t>(whole - p.weights.begin())].clip;
      clip.Sample(clip.ClipSeconds(p.time), out);
      out.Normalize();
      return;
    }
  }
  out.ClearForAccumulation();
  for (size_t i = 0; i < p.weights.size(); ++i) {
    if (p.weights[i] <= 0) continue;
    const AnimationClip& clip = *s.blend.children[i].clip;
    scratch.Reset();
    clip.Sample(clip.ClipSeconds(p.time), scratch);
    out.Accumulate(scratch, p.weights[i]);
  }
  out.Normalize();
}

void AnimatorLayer::EvaluatePose(Pose& out, Pose& scratch) const {
  SamplePlayback(current_, out, scratch);
  if (!inTransition_) return;
  // A separate pose is needed: out already holds the current state, and scratch is overwritten
  // while a blend is sampled.
  Pose next;
  SamplePlayback(next_, next, scratch);
  out.BlendToward(next, TransitionWeight());
}

}  // namespace sky
