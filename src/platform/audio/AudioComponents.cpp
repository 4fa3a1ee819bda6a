/*
 * Registers the audio source type under its component name.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioSource.h"

namespace sky {

void RegisterAudioComponents() { ComponentRegistry::Global().Register<AudioSource>("AudioSource"); }

}  // namespace sky
