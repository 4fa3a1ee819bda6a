/*
 * Loads sounds through the audio device and shares one decoded copy among the clips that name the
 * same path. Load looks in the cache first and decodes on a miss. LoadOrEmpty turns a failure into
 * an empty clip that carries the path and error, and the scene codec builds on it, so only a value
 * of the wrong JSON type fails a field.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <map>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace sky {

struct AudioClip::Data {
  Mix_Chunk* chunk = nullptr;
  float length = 0;
  ~Data() { Mix_FreeChunk(chunk); }
};

namespace {

// Decoded clips by path, kept for the whole run: a level loaded again (a restart, the
// next level naming the same sounds) reuses them instead of decoding the files again.
std::map<std::string, std::shared_ptr<const void>>& Cache() {
  static std::map<std::string, std::shared_ptr<const void>> cache;
  return cache;
}

}  // namespace

Result<AudioClip> AudioClip::Load(const std::string& path) {
  AudioClip clip;
  clip.path_ = path;
  // Looking up a new path inserts a null entry, which counts as a miss. Only a successful load
  // fills it, so a path that failed is tried again next time.
  if (auto cached = Cache()[path]) {
    clip.data_ = std::static_pointer_cast<const Data>(cached);
    return clip;
  }
  auto chunk = AudioDevice::Get().LoadChunk(path);
  if (!chunk) return Result<AudioClip>::Fail(chunk.error());
  auto data = std::make_shared<Data>();
  data->chunk = *chunk;
  data->length = AudioDevice::Get().LengthOf(*chunk);
  clip.data_ = data;
  Cache()[path] = std::static_pointer_cast<const void>(clip.data_);
  return clip;
}

AudioClip AudioClip::LoadOrEmpty(const std::string& path) {
  auto loaded = Load(path);
  if (loaded) return *loaded;
  AudioClip empty;
  empty.path_ = path;
  empty.error_ = loaded.error();
  return empty;
}

float AudioClip::length() const { return data_ ? data_->length : 0.0f; }
Mix_Chunk* AudioClip::chunk() const { return data_ ? data_->chunk : nullptr; }

bool FieldCodec<AudioClip>::Load(const Json& j, AudioClip& v, LoadContext& c) {
  if (j.is_null()) {
    v = AudioClip();
    return true;
  }
  if (!j.is_string()) return c.Fail("expected the path of an audio clip, got " + JsonTypeName(j));
  v = AudioClip::LoadOrEmpty(j.get<std::string>());
  if (!v) Log::Error("{}: {}: {}; going on without it", c.file, c.where, v.error());
  return true;
}

Json FieldCodec<AudioClip>::Dump(const AudioClip& v, DumpContext&) {
  // The path is written even if its file did not load, so saving a scene keeps the reference.
  return v.path().empty() ? Json(nullptr) : Json(v.path());
}

}  // namespace sky
