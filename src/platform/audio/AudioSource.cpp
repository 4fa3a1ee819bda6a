/*
 * Plays a source's own clip and its one-shots as a list of voices, each pairing a clip with a
 * device voice. Start makes a voice, and Advance ages the voices, reapplies their volume and drops
 * the finished ones. While ownPlaying_ is set, the own clip must be the first voice, because Play
 * and Advance reach it through front().
 */
#include "platform/audio/AudioSource.h"

#include "platform/app/PlayerSettings.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace sky {

void AudioSource::Describe(ComponentType<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("music", &AudioSource::music);
  t.Operation("Play", &AudioSource::Play).Operation("Stop", &AudioSource::Stop);
}

void AudioSource::OnCreate() {
  scene().System<AudioSystem>().Add(*this);
  if (!clip && !clip.path().empty())
    Log::Warning("AudioSource on '{}': its clip '{}' did not load; it stays silent", gameObject().Path(), clip.path());
}

void AudioSource::OnActivate() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

void AudioSource::OnDestroyed() {
  Stop();
  if (auto* system = scene().FindSystem<AudioSystem>()) system->Remove(*this);
}

bool AudioSource::CanPlay(const AudioClip& c, const char* what) const {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on '{}': {} ignored, the source is disabled or inactive", gameObject().Path(), what);
    return false;
  }
  if (!c) {
    if (!c.path().empty() && !warnedMissing_)
      Log::Warning("AudioSource on '{}': clip '{}' is not loaded", gameObject().Path(), c.path());
    warnedMissing_ = true;
    return false;
  }
  return true;
}

AudioSource::Voice AudioSource::Start(const AudioClip& c, bool loopIt, float volumeScale) const {
  Voice v{c, loopIt, volumeScale, 0, {}};
  v.device = AudioDevice::Get().Play(c.chunk(), loopIt, HeardVolume(volumeScale));
  return v;
}

float AudioSource::HeardVolume(float volumeScale) const {
  // With volume 0.8, scale 1 and a player setting of 0.5 the result is 0.4; products above 1 are
  // held at 1.
  return Mathf::Clamp01(volume * volumeScale * PlayerSettings::Current().VolumeFor(music));
}

bool AudioSource::Sounding(const Voice& v) {
  if (!AudioDevice::Get().silent()) return AudioDevice::Get().IsPlaying(v.device);
  // A silent device has no voices to ask, so time decides: a 2-second clip sounds until elapsed
  // reaches 2, and a loop until it is halted.
  return v.loop || v.elapsed < v.clip.length();
}

void AudioSource::Halt(Voice& v) { AudioDevice::Get().Stop(v.device); }

void AudioSource::Play() {
  if (!CanPlay(clip, "Play")) return;
  if (ownPlaying_) {  // restarts from the beginning
    Halt(voices_.front());
    // Only the own voice is replaced; one-shots play on.
    voices_.front() = Start(clip, loop, 1);
    return;
  }
  // One-shots may already be in the list, so the own clip goes in before them.
  voices_.insert(voices_.begin(), Start(clip, loop, 1));
  ownPlaying_ = true;
}

void AudioSource::Stop() {
  for (Voice& v : voices_) Halt(v);
  voices_.clear();
  ownPlaying_ = false;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!CanPlay(oneShot, "PlayOneShot")) return;
  voices_.push_back(Start(oneShot, false, volumeScale));
}

bool AudioSource::isPlaying() const {
  for (const Voice& v : voices_)
    if (Sounding(v)) return true;
  return false;
}

void AudioSource::Advance(float unscaledSeconds, bool paused) {
  for (Voice& v : voices_) {
    if (!paused) v.elapsed += unscaledSeconds;
    AudioDevice::Get().SetVolume(v.device, HeardVolume(v.volumeScale));
  }
  // This must precede the erase: once the finished own clip is gone, front() would be a one-shot,
  // or nothing at all.
  if (ownPlaying_ && !Sounding(voices_.front())) ownPlaying_ = false;
  std::erase_if(voices_, [](const Voice& v) { return !Sounding(v); });
}

}  // namespace sky
