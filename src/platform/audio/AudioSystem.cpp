/*
 * Holds the scene's sources as plain pointers, without duplicates, so a source must be removed
 * before it dies. UpdateAudio refreshes the listener before advancing them, so device and sources
 * follow the same pause state.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

namespace sky {

void AudioSystem::Add(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::UpdateAudio(float /*frameSeconds*/) {
  const float unscaled = Time::unscaledDeltaTime();
  AudioListener::Refresh();
  const bool paused = AudioListener::silenced();
  for (AudioSource* s : sources_) s->Advance(unscaled, paused);
}

}  // namespace sky
