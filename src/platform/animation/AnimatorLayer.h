#pragma once
// One layer's running state machine: the state it plays, the cross-fade into the next,
// the transitions it takes, the behaviour instances of its states, and what a frame
// produced (events crossed, root displacement). Entry and exit callbacks are queued here
// and delivered by the animator, so a callback may safely call back into the animator.
#include <memory>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorParameters.h"
#include "platform/animation/AnimatorStateInfo.h"
#include "platform/animation/Pose.h"
#include "platform/animation/StateMachineBehaviour.h"

namespace sky {

struct FiredEvent {
  const AnimationEvent* event;
};

struct StateCallback {
  bool enter;  // false: exit
  int state;
  AnimatorStateInfo info;
};

class AnimatorLayer {
 public:
  AnimatorLayer(const AnimatorLayerDef& def, const std::string& owner);

  const AnimatorLayerDef& def() const { return *def_; }
  float weight() const { return weight_; }
  void SetWeight(float w) { weight_ = w; }

  // Advances the layer by `seconds` (already scaled by the animator's speed).
  void Update(float seconds, AnimatorParameters& params);
  void Play(int state, float normalizedTime);

  void EvaluatePose(Pose& out, Pose& scratch) const;
  AnimatorStateInfo CurrentInfo() const { return Info(current_); }
  AnimatorStateInfo NextInfo() const { return inTransition_ ? Info(next_) : AnimatorStateInfo{}; }
  bool inTransition() const { return inTransition_; }

  std::vector<StateCallback>& callbacks() { return callbacks_; }
  const std::vector<std::unique_ptr<StateMachineBehaviour>>& Behaviours(int state) const { return behaviours_[state]; }
  const std::vector<FiredEvent>& firedEvents() const { return fired_; }
  Vector3 rootDeltaPosition() const { return rootDeltaPosition_; }
  Quaternion rootDeltaRotation() const { return rootDeltaRotation_; }

 private:
  struct Playback {
    int state = -1;
    float time = 0;      // normalised
    float previous = 0;  // normalised time before this frame's advance
    bool fresh = true;   // not advanced since it was entered: events at its start time fire
    std::vector<float> weights;  // per blend child
    float length = 1;            // seconds of one loop
    float speed = 1;             // state speed times its multiplier parameter
    Vector3 rootPosition{};
    Quaternion rootRotation{};
  };

  void Advance(Playback& p, float seconds, const AnimatorParameters& params);
  void ComputeWeights(Playback& p, const AnimatorParameters& params) const;
  float StateLength(const Playback& p) const;
  const AnimationClip* EventClip(const Playback& p) const;
  float StateSpeed(int state, const AnimatorParameters& params) const;
  void CollectEvents(const Playback& p);
  void CollectRootMotion(Playback& p) const;
  void SamplePlayback(const Playback& p, Pose& out, Pose& scratch) const;

  const AnimatorTransitionDef* FindTransition(const AnimatorParameters& params) const;
  bool CanTake(const AnimatorTransitionDef& t, const AnimatorParameters& params) const;
  bool ExitTimeReached(const AnimatorTransitionDef& t) const;
  void StartTransition(const AnimatorTransitionDef& t, AnimatorParameters& params);
  void CompleteTransition();
  void Enter(Playback& p, int state, float normalizedTime);
  AnimatorStateInfo Info(const Playback& p) const;
  float TransitionWeight() const;

  const AnimatorLayerDef* def_;
  float weight_;
  Playback current_;
  Playback next_;
  bool inTransition_ = false;
  bool started_ = false;  // the default state's entry has been queued
  float transitionElapsed_ = 0;
  float transitionDuration_ = 0;
  std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;
  std::vector<StateCallback> callbacks_;
  std::vector<FiredEvent> fired_;
  Vector3 rootDeltaPosition_{};
  Quaternion rootDeltaRotation_{};
};

}  // namespace sky
