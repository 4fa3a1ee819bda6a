#pragma once
// A keyframed animation: bone rotations (and optional bone offsets), the root's
// translation and rotation (what root motion moves the character by), and events at
// normalised times that call a named operation on the animator's object.
//
// File format (JSON, times of keys in seconds, event times normalised 0..1):
//   { "length": 1.0, "loop": true,
//     "bones": { "LeftUpperLeg": [ {"t": 0, "rotation": [20, 0, 0]}, ... ],
//                "Hips": [ {"t": 0, "rotation": [0, 0, 0], "position": [0, 0.02, 0]} ] },
//     "root": [ {"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [0, 0, 1.4], "rotation": [0, 0, 0]} ],
//     "events": [ {"time": 0.5, "operation": "HitBox", "int": 1 | "float": 0.5 | "string": "x"} ] }
// Rotations are Euler degrees [x, y, z] or a quaternion [x, y, z, w], relative to the
// bone's rest pose; positions are offsets from the rest position, in metres.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/HumanBone.h"
#include "platform/animation/Pose.h"
#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"

namespace sky {

struct RotationKey {
  float time;  // seconds
  Quaternion value;
};
struct PositionKey {
  float time;  // seconds
  Vector3 value;
};

struct AnimationEvent {
  float time = 0;  // normalised, 0..1
  std::string operation;
  OperationArg argument;
};

class AnimationClip {
 public:
  struct BoneTrack {
    HumanBone bone;
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
  };

  static Result<AnimationClip> Parse(const Json& json, const std::string& file);

  const std::string& file() const { return file_; }
  float length() const { return length_; }
  bool loop() const { return loop_; }
  const std::vector<AnimationEvent>& events() const { return events_; }
  const std::vector<BoneTrack>& tracks() const { return tracks_; }
  bool hasRootMotion() const { return !rootPositions_.empty() || !rootRotations_.empty(); }

  // Seconds into the clip for a state's normalised time (wrapped or held at the end).
  float ClipSeconds(float normalizedTime) const;
  // Writes the bones this clip animates into `pose` (others are left as they are).
  void Sample(float seconds, Pose& pose) const;
  // How far the root moved and turned between two normalised times, across loops.
  Vector3 RootDeltaPosition(float fromNormalized, float toNormalized) const;
  Quaternion RootDeltaRotation(float fromNormalized, float toNormalized) const;

 private:
  static Result<AnimationClip> ParseChecked(const Json& json, const std::string& file);
  Vector3 RootPositionAt(float normalized) const;  // unwrapped: includes whole loops
  Quaternion RootRotationAt(float normalized) const;

  std::string file_;
  float length_ = 1;
  bool loop_ = false;
  std::vector<BoneTrack> tracks_;
  std::vector<PositionKey> rootPositions_;
  std::vector<RotationKey> rootRotations_;
  // What one whole loop moves and turns the root by, and its turn at the start: fixed for
  // the clip, so worked out once when it is read.
  Vector3 rootPositionPerLoop_{};
  Quaternion rootRotationStart_{};
  Quaternion rootRotationPerLoop_{};
  std::vector<AnimationEvent> events_;
};

}  // namespace sky
