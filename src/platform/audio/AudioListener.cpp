/*
 * Combines the requested pause with the application's suspension and passes the result to the
 * audio device. g_devicePaused holds what the device was last told, so the per-frame Refresh calls
 * it only on a change.
 */
#include "platform/audio/AudioListener.h"

#include "platform/app/AppLifecycle.h"
#include "platform/audio/AudioDevice.h"

namespace sky {
namespace {
bool g_paused = false;
bool g_devicePaused = false;
}  // namespace

bool AudioListener::pause() { return g_paused; }

void AudioListener::SetPause(bool paused) {
  g_paused = paused;
  g_devicePaused = silenced();
  AudioDevice::Get().SetPaused(g_devicePaused);
}

bool AudioListener::silenced() { return g_paused || AppLifecycle::suspended(); }

void AudioListener::Refresh() {
  if (silenced() == g_devicePaused) return;
  g_devicePaused = silenced();
  AudioDevice::Get().SetPaused(g_devicePaused);
}

}  // namespace sky
