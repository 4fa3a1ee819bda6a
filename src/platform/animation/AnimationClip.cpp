/*
 * Reads keyframed clips from JSON and samples them. Parsing checks the data, sorts the keys by
 * time and works out what one loop does to the root; sampling relies on that order and on those
 * values. Bone sampling takes seconds within the clip, while root motion takes normalised time
 * that keeps counting across loops, so that the difference between two times is the movement
 * between them.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

constexpr int kMaxLoopsPerDelta = 64;  // whole loops composed for one root-rotation delta

// Index of the first key later than t, or the key count when there is none; the keys must be
// sorted. With keys at 0, 0.5 and 1, t = 0.5 gives 2, so a key applies from its own time on.
template <class Key>
size_t KeyAfter(const std::vector<Key>& keys, float t) {
  return static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; }) - keys.begin());
}

// Holds the first value before the first key and the last value after the last key; no keys give
// the fallback. Between keys at 0.2 and 0.6, t = 0.3 mixes a quarter of the way.
template <class Key, class V, class Mix>
V SampleKeys(const std::vector<Key>& keys, float t, V fallback, Mix mix) {
  if (keys.empty()) return fallback;
  const size_t i = KeyAfter(keys, t);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float span = b.time - a.time;
  return mix(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f);
}

// Normalised lerp along the shorter arc: keys are close together, where it matches slerp
// to a fraction of a degree at a fraction of the cost.
Quaternion NLerp(const Quaternion& a, const Quaternion& b, float t) {
  // A quaternion and its negative are the same rotation. A negative dot product means b is written
  // on the far side, so its weight is negated to avoid turning the long way round.
  const float s = Quaternion::Dot(a, b) < 0 ? -t : t;
  const float u = 1 - t;
  const Quaternion q{a.x * u + b.x * s, a.y * u + b.y * s, a.z * u + b.z * s, a.w * u + b.w * s};
  const float inverseLength = 1.0f / std::sqrt(Quaternion::Dot(q, q));
  return {q.x * inverseLength, q.y * inverseLength, q.z * inverseLength, q.w * inverseLength};
}

Quaternion SampleRotation(const std::vector<RotationKey>& keys, float t) {
  return SampleKeys(keys, t, Quaternion::Identity(), NLerp);
}
Vector3 SamplePosition(const std::vector<PositionKey>& keys, float t) {
  return SampleKeys(keys, t, Vector3::Zero(), Vector3::Lerp);
}

// Reads the "t"/"rotation"/"position" keys of one track.
struct KeyReader {
  const std::string& file;
  std::string item;
  std::string error;

  // Returns false so that a reader can record the error and leave in one statement.
  bool Fail(const std::string& message) {
    error = file + ": " + item + ": " + message;
    return false;
  }
  bool ReadTime(const Json& key, float& time) {
    if (!key.is_object() || !key.contains("t") || !key["t"].is_number())
      return Fail("every key needs a time \"t\" in seconds");
    time = key["t"].get<float>();
    return true;
  }
  template <class V>
  bool ReadValue(const Json& key, const char* name, V& value) {
    LoadContext c;
    c.file = file;
    if (!FieldCodec<V>::Load(key[name], value, c)) return Fail(std::string("\"") + name + "\": " + c.error);
    return true;
  }
  // Rotations and positions go to separate lists, so each can have its own key times. A key with
  // neither is accepted and adds nothing.
  bool ReadKeys(const Json& keys, std::vector<RotationKey>& rotations, std::vector<PositionKey>& positions) {
    if (!keys.is_array()) return Fail("expected an array of keys");
    for (const Json& key : keys) {
      float time = 0;
      if (!ReadTime(key, time)) return false;
      if (key.contains("rotation")) {
        rotations.push_back({time, {}});
        if (!ReadValue(key, "rotation", rotations.back().value)) return false;
      }
      if (key.contains("position")) {
        positions.push_back({time, {}});
        if (!ReadValue(key, "position", positions.back().value)) return false;
      }
    }
    // The file may list keys in any order. The sort is stable, so two keys at the same time keep
    // their file order: sampling just before that time heads for the first, and from that time on
    // starts at the second, which makes a step.
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(rotations.begin(), rotations.end(), byTime);
    std::stable_sort(positions.begin(), positions.end(), byTime);
    return true;
  }
};

// The first kind present wins, in the order int, float, string; an event with none of them gets an
// empty argument.
Result<OperationArg> ParseEventArgument(const Json& e) {
  if (e.contains("int")) {
    if (!e["int"].is_number_integer()) return Result<OperationArg>::Fail("\"int\" must be an integer");
    return OperationArg::Int(e["int"].get<int>());
  }
  if (e.contains("float")) {
    if (!e["float"].is_number()) return Result<OperationArg>::Fail("\"float\" must be a number");
    return OperationArg::Float(e["float"].get<float>());
  }
  if (e.contains("string")) {
    if (!e["string"].is_string()) return Result<OperationArg>::Fail("\"string\" must be a string");
    return OperationArg::String(e["string"].get<std::string>());
  }
  return OperationArg::None();
}

}  // namespace

// Turns a JSON exception into a failed result that names the file, so callers have one kind of
// error to handle.
Result<AnimationClip> AnimationClip::Parse(const Json& json, const std::string& file) {
  // A value of an unexpected JSON kind somewhere deep in the file is still bad data.
  try {
    return ParseChecked(json, file);
  } catch (const Json::exception& e) {
    return Result<AnimationClip>::Fail(file + ": malformed clip: " + e.what());
  }
}

Result<AnimationClip> AnimationClip::ParseChecked(const Json& json, const std::string& file) {
  auto fail = [&](const std::string& message) { return Result<AnimationClip>::Fail(file + ": " + message); };
  if (!json.is_object()) return fail("a clip file holds one JSON object");
  AnimationClip clip;
  clip.file_ = file;
  // Without a length the clip keeps its default of 1 second. Zero is refused, so a parsed clip has
  // a positive length.
  if (json.contains("length")) {
    if (!json["length"].is_number() || json["length"].get<float>() <= 0)
      return fail("\"length\" must be a positive number of seconds");
    clip.length_ = json["length"].get<float>();
  }
  if (json.contains("loop")) {
    if (!json["loop"].is_boolean()) return fail("\"loop\" must be true or false");
    clip.loop_ = json["loop"].get<bool>();
  }
  if (json.contains("bones")) {
    if (!json["bones"].is_object()) return fail("\"bones\" must be an object of bone name to keys");
    for (auto it = json["bones"].begin(); it != json["bones"].end(); ++it) {
      const auto bone = HumanBoneFromName(it.key());
      // One unknown bone name fails the whole clip instead of dropping the track.
      if (!bone) return fail("unknown bone '" + it.key() + "'");
      BoneTrack track{*bone, {}, {}};
      KeyReader reader{file, "bone '" + it.key() + "'", {}};
      if (!reader.ReadKeys(it.value(), track.rotations, track.positions))
        return Result<AnimationClip>::Fail(reader.error);
      clip.tracks_.push_back(std::move(track));
    }
  }
  if (json.contains("root")) {
    KeyReader reader{file, "root", {}};
    if (!reader.ReadKeys(json["root"], clip.rootRotations_, clip.rootPositions_))
      return Result<AnimationClip>::Fail(reader.error);
  }
  // These need the sorted keys and the final length, so they come after both. A root going from z
  // = 0 to z = 1.4 over the clip gives (0, 0, 1.4) per loop.
  clip.rootPositionPerLoop_ =
      SamplePosition(clip.rootPositions_, clip.length_) - SamplePosition(clip.rootPositions_, 0);
  clip.rootRotationStart_ = SampleRotation(clip.rootRotations_, 0);
  // The turn is expressed in the frame of the starting rotation: start * perLoop equals the
  // rotation at the end.
  clip.rootRotationPerLoop_ = clip.rootRotationStart_.Inverse() * SampleRotation(clip.rootRotations_, clip.length_);
  if (json.contains("events")) {
    if (!json["events"].is_array()) return fail("\"events\" must be an array");
    for (const Json& e : json["events"]) {
      if (!e.is_object() || !e.contains("operation") || !e["operation"].is_string())
        return fail("every event needs an \"operation\" name");
      const std::string op = e["operation"].get<std::string>();
      // Presence and type are tested before the value is read. Both ends, 0 and 1, are allowed.
      if (!e.contains("time") || !e["time"].is_number() || e["time"].get<float>() < 0 || e["time"].get<float>() > 1)
        return fail("event '" + op + "': \"time\" must be a normalised time 0..1");
      auto arg = ParseEventArgument(e);
      if (!arg) return fail("event '" + op + "': " + arg.error());
      clip.events_.push_back({e["time"].get<float>(), op, std::move(*arg)});
    }
  }
  return clip;
}

// For a 2 second clip, 2.25 gives 0.5 s when looping and 2 s when not. Floor also wraps negative
// times forward: -0.25 gives 1.5 s. A looping clip at exactly 1 is back at 0.
float AnimationClip::ClipSeconds(float normalizedTime) const {
  if (loop_) return (normalizedTime - std::floor(normalizedTime)) * length_;
  return Mathf::Clamp01(normalizedTime) * length_;
}

// A track with only one kind of key leaves the other value in the pose untouched, so the caller
// must start from a filled pose.
void AnimationClip::Sample(float seconds, Pose& pose) const {
  for (const BoneTrack& track : tracks_) {
    const int i = BoneIndex(track.bone);
    if (!track.rotations.empty()) pose.rotations[i] = SampleRotation(track.rotations, seconds);
    if (!track.positions.empty()) pose.offsets[i] = SamplePosition(track.positions, seconds);
  }
}

Vector3 AnimationClip::RootPositionAt(float normalized) const {
  if (rootPositions_.empty()) return Vector3::Zero();
  if (!loop_) return SamplePosition(rootPositions_, Mathf::Clamp01(normalized) * length_);
  const float loops = std::floor(normalized);
  // Whole loops add their full travel to the position within the current loop. With evenly moving
  // keys and 1.4 m per loop, 2.5 gives 2.8 + 0.7 = 3.5 m.
  return rootPositionPerLoop_ * loops + SamplePosition(rootPositions_, (normalized - loops) * length_);
}

Quaternion AnimationClip::RootRotationAt(float normalized) const {
  if (rootRotations_.empty()) return Quaternion::Identity();
  if (!loop_) return SampleRotation(rootRotations_, Mathf::Clamp01(normalized) * length_);
  const float loops = std::floor(normalized);
  const Quaternion& start = rootRotationStart_;
  const Quaternion& perLoop = rootRotationPerLoop_;
  Quaternion whole = Quaternion::Identity();
  // Turns do not add up like distances, so they are multiplied one loop at a time; the cap bounds
  // that work. Negative times use the inverse turn: -0.5 has floor -1, so one loop is undone and
  // the clip is sampled at its middle.
  const int count = std::min(static_cast<int>(std::fabs(loops)), kMaxLoopsPerDelta);
  for (int k = 0; k < count; ++k) whole = loops > 0 ? whole * perLoop : whole * perLoop.Inverse();
  // The inverse start cancels the start contained in the sample, so the whole loops slot in
  // between. At exactly 1 this gives start * perLoop, the same rotation as the clip's end, so
  // there is no jump at the seam.
  return start * whole * start.Inverse() * SampleRotation(rootRotations_, (normalized - loops) * length_);
}

// Going from 0.9 to 1.1 in a loop that moves evenly by 1.4 m gives 0.28 m forward, not a jump back
// to the start.
Vector3 AnimationClip::RootDeltaPosition(float fromNormalized, float toNormalized) const {
  return RootPositionAt(toNormalized) - RootPositionAt(fromNormalized);
}

Quaternion AnimationClip::RootDeltaRotation(float fromNormalized, float toNormalized) const {
  // The turn is relative to the earlier rotation, so it is applied by multiplying on the right.
  // Normalising removes the rounding error of the products.
  return (RootRotationAt(fromNormalized).Inverse() * RootRotationAt(toNormalized)).Normalized();
}

}  // namespace sky
