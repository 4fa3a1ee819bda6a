#pragma once
// The scene's audio sources, advanced once a frame in the audio stage by the frame's
// unscaled time: sounds keep playing while the game is frozen (time scale 0) and only
// the global audio pause holds them.
#include <vector>

#include "platform/scene/SceneSystem.h"

namespace sky {

class AudioSource;

class AudioSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  void UpdateAudio(float frameSeconds) override;

 private:
  std::vector<AudioSource*> sources_;
};

}  // namespace sky
