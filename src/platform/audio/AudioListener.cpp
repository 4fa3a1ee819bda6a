#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioDevice.h"

namespace sky {
namespace {
bool g_paused = false;
}  // namespace

bool AudioListener::pause() { return g_paused; }

void AudioListener::SetPause(bool paused) {
  g_paused = paused;
  AudioDevice::Get().SetPaused(paused);
}

}  // namespace sky
