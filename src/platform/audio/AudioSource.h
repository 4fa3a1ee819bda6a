#pragma once
// Plays clips from a scene object. `clip` is the source's own sound (Play, Stop, loop);
// PlayOneShot lays extra clips over it. isPlaying is true while the own clip or any
// one-shot still sounds. Disabling the source or deactivating its object stops it; with
// playOnAwake it starts on every activation, so it plays while its object is active.
// What is heard is the source's volume times the player's music or effects volume,
// applied every frame, so a change in the settings is heard at once.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class AudioSource : public Component {
 public:
  AudioClip clip;
  float volume = 1;  // 0..1
  bool loop = false;
  bool playOnAwake = true;
  bool music = false;  // mixed by the player's music volume; otherwise by the effects volume

  void Play();
  void Stop();
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
  bool isPlaying() const;
  // What a voice at volumeScale is heard at: with the player's music or effects volume.
  float HeardVolume(float volumeScale = 1) const;

  static void Describe(ComponentType<AudioSource>& t);

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

  // The scene's audio system advances the source by the frame's unscaled time.
  void Advance(float unscaledSeconds, bool paused);

 private:
  struct Voice {
    AudioClip clip;
    bool loop = false;
    float volumeScale = 1;
    float elapsed = 0;  // seconds, kept in silent runs
    AudioDevice::Voice device;
  };
  bool CanPlay(const AudioClip& c, const char* what) const;
  Voice Start(const AudioClip& c, bool loopIt, float volumeScale) const;
  static bool Sounding(const Voice& v);
  static void Halt(Voice& v);

  std::vector<Voice> voices_;  // the own clip (if playing) and the one-shots
  bool ownPlaying_ = false;    // voices_[0] is the own clip
  mutable bool warnedMissing_ = false;  // a missing clip is reported once
};

}  // namespace sky
