#pragma once
// A decoded sound (WAV or OGG under content/), shared by every field that names the same
// file and decoded once per run. Scene files name a clip by its path: "clip": "sounds/jump.wav". A clip whose file
// cannot be loaded keeps its path and the reason, plays nothing, and is reported at load.
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"

struct Mix_Chunk;

namespace sky {

class AudioClip {
 public:
  AudioClip() = default;
  static Result<AudioClip> Load(const std::string& path);
  // The clip, or an empty one that remembers path and error.
  static AudioClip LoadOrEmpty(const std::string& path);

  bool loaded() const { return data_ != nullptr; }
  explicit operator bool() const { return loaded(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  float length() const;  // seconds
  Mix_Chunk* chunk() const;
  bool operator==(const AudioClip& o) const { return data_ == o.data_ && path_ == o.path_; }

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
  std::string path_;
  std::string error_;
};

template <>
struct FieldCodec<AudioClip> {
  // A missing or unreadable file is logged and leaves an empty clip: the load goes on.
  static bool Load(const Json& j, AudioClip& v, LoadContext& c);
  static Json Dump(const AudioClip& v, DumpContext&);
};

}  // namespace sky
