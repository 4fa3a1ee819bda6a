#pragma once
// The one audio output of the process (SDL2_mixer), opened on first use. In headless
// runs (SDL_AUDIODRIVER=dummy) and when no device can be opened it is silent: clips are
// still decoded through a dummy output so their lengths are known, and sources keep
// is-playing by those lengths on unscaled time, the way real playback would run.
#include <cstdint>
#include <string>

#include "platform/core/Result.h"

struct Mix_Chunk;

namespace sky {

class AudioDevice {
 public:
  static constexpr int kChannels = 32;       // sounds that can play at once
  static constexpr int kSampleRate = 44100;  // Hz
  static constexpr int kChunkSamples = 1024; // samples per mixer buffer
  // A silent output mixes into nothing, so its buffers can be short. Closing the output
  // waits for the mixer thread to drain about three buffers; with the short ones the
  // wait is a few milliseconds instead of some 65.
  static constexpr int kSilentChunkSamples = 128;

  static AudioDevice& Get();
  // At exit, before the scene is torn down: closes the output if it was ever opened.
  // Sources torn down afterwards find no output and leave the mixer alone.
  static void CloseAtExit();
  ~AudioDevice();

  bool available() const { return open_; }  // clips can be loaded
  bool silent() const { return silent_; }   // nothing reaches a speaker

  Result<Mix_Chunk*> LoadChunk(const std::string& path);  // a content path
  float LengthOf(const Mix_Chunk* chunk) const;          // seconds

  // Voices on mixer channels. A ticket tells this voice apart from a later one that
  // got the same channel after it ended.
  struct Voice {
    int channel = -1;
    uint64_t ticket = 0;
  };
  Voice Play(Mix_Chunk* chunk, bool loop, float volume);
  bool IsPlaying(const Voice& v) const;
  void Stop(const Voice& v);
  void SetVolume(const Voice& v, float volume);
  void SetPaused(bool paused);

  // Tests: reopen with or without sending sound to the driver (even the dummy one).
  void Reopen(bool playThroughDriver);

 private:
  AudioDevice();
  void Open(bool playThroughDriver);
  void Close();
  bool OpenMixer(bool silent);

  bool open_ = false;
  bool silent_ = true;
  bool paused_ = false;
  uint64_t nextTicket_ = 1;
  uint64_t tickets_[kChannels] = {};
};

}  // namespace sky
