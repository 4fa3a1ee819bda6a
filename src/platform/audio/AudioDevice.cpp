#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

constexpr const char* kDummyDriver = "dummy";
bool g_deviceCreated = false;  // CloseAtExit must not open an output nobody used

bool DummyDriverRequested() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver && std::strcmp(driver, kDummyDriver) == 0;
}

// Starts the audio subsystem on the dummy driver. The driver is chosen through the hint
// (over the environment) rather than by starting the driver alone, so that the subsystem
// counts as started and the mixer does not try to start the real driver again.
bool InitDummyDriver() {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kDummyDriver, SDL_HINT_OVERRIDE);
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // a later reopen tries the real driver again
  return started;
}

}  // namespace

AudioDevice& AudioDevice::Get() {
  static AudioDevice device;
  return device;
}

void AudioDevice::CloseAtExit() {
  if (g_deviceCreated) Get().Close();
}

AudioDevice::AudioDevice() {
  g_deviceCreated = true;
  Open(!DummyDriverRequested());
}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::OpenMixer(bool silent) {
  const int samples = silent ? kSilentChunkSamples : kChunkSamples;
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, samples) != 0) return false;
  Mix_AllocateChannels(kChannels);
  return true;
}

void AudioDevice::Open(bool playThroughDriver) {
  Mix_Init(MIX_INIT_OGG);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer(!playThroughDriver)) {
    open_ = true;
    silent_ = !playThroughDriver;
  } else {
    // No sound device: decode through the dummy driver and stay silent.
    Log::Warning("Audio: no output ({}); running silent", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = InitDummyDriver() && OpenMixer(/*silent=*/true);
    silent_ = true;
    if (!open_) Log::Error("Audio: cannot open even a silent mixer ({}); clips will not load", SDL_GetError());
  }
  if (open_ && !silent_ && paused_) Mix_Pause(-1);
}

void AudioDevice::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

void AudioDevice::Reopen(bool playThroughDriver) {
  Close();
  Open(playThroughDriver);
}

Result<Mix_Chunk*> AudioDevice::LoadChunk(const std::string& path) {
  if (!open_) return Result<Mix_Chunk*>::Fail("cannot load audio clip '" + path + "': audio is unavailable");
  const std::string file = Content::Resolve(path).string();
  std::error_code ec;  // a name the system refuses is no file, not an exception
  if (!std::filesystem::is_regular_file(file, ec))
    return Result<Mix_Chunk*>::Fail("cannot load audio clip '" + path + "': there is no file " + file);
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) return Result<Mix_Chunk*>::Fail("cannot load audio clip '" + path + "': " + Mix_GetError());
  return chunk;
}

float AudioDevice::LengthOf(const Mix_Chunk* chunk) const {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!chunk || !Mix_QuerySpec(&frequency, &format, &channels)) return 0;
  const int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  return static_cast<float>(chunk->alen) / static_cast<float>(bytesPerFrame * frequency);
}

AudioDevice::Voice AudioDevice::Play(Mix_Chunk* chunk, bool loop, float volume) {
  if (!open_ || silent_ || !chunk) return {};
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) {
    Log::Warning("Audio: no free channel ({})", Mix_GetError());
    return {};
  }
  Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
  if (paused_) Mix_Pause(channel);  // a sound started during the global pause waits for it to end
  tickets_[channel] = nextTicket_;
  return Voice{channel, nextTicket_++};
}

bool AudioDevice::IsPlaying(const Voice& v) const {
  return open_ && v.channel >= 0 && tickets_[v.channel] == v.ticket && Mix_Playing(v.channel);
}

void AudioDevice::Stop(const Voice& v) {
  if (IsPlaying(v)) Mix_HaltChannel(v.channel);
}

void AudioDevice::SetVolume(const Voice& v, float volume) {
  if (IsPlaying(v)) Mix_Volume(v.channel, static_cast<int>(volume * MIX_MAX_VOLUME));
}

void AudioDevice::SetPaused(bool paused) {
  paused_ = paused;
  if (!open_ || silent_) return;
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace sky
