#pragma once
namespace sky {
// Registers the audio layer's components (AudioSource) with the component registry.
void RegisterAudioComponents();
}  // namespace sky
