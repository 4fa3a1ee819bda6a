#pragma once
// The gameplay scene's short sound effects. PlayEffect restarts a sound from its start,
// so one requested twice in quick succession is cut off rather than layered.
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class SoundManager : public sky::Component {
 public:
  sky::Handle<sky::AudioSource> punchEffect;
  sky::Handle<sky::AudioSource> swingSound;
  sky::Handle<sky::AudioSource> jumpSound;
  sky::Handle<sky::AudioSource> groundHit;
  sky::Handle<sky::AudioSource> enemyDead;
  sky::Handle<sky::AudioSource> playerDead;

  // The sound manager of the loaded scene, or nullptr before it has registered.
  static SoundManager* Instance() { return _instance.get(); }

  void PlayEffect(sky::AudioSource* sound);
  void PlayEffect(const sky::Handle<sky::AudioSource>& sound) { PlayEffect(sound.get()); }

  void OnFirstFrame() override;

  static void Describe(sky::ComponentType<SoundManager>& t);

 private:
  static inline sky::Handle<SoundManager> _instance;
};

}  // namespace skyswing
