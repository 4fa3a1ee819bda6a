/*
 * Restarts effects on request and publishes the scene's manager through one handle shared by the
 * class.
 */
#include "missions/SoundManager.h"

namespace skyswing {

void SoundManager::PlayEffect(sky::AudioSource* sound) {
  if (sound == nullptr) return;
  if (sound->isPlaying()) sound->Stop();
  sound->Play();
}

// The last manager to reach its first frame takes the handle; code that runs earlier must allow
// for nullptr.
void SoundManager::OnFirstFrame() { _instance = this; }

void SoundManager::Describe(sky::ComponentType<SoundManager>& t) {
  t.Field("punchEffect", &SoundManager::punchEffect)
      .Field("swingSound", &SoundManager::swingSound)
      .Field("jumpSound", &SoundManager::jumpSound)
      .Field("groundHit", &SoundManager::groundHit)
      .Field("enemyDead", &SoundManager::enemyDead)
      .Field("playerDead", &SoundManager::playerDead);
}

}  // namespace skyswing
