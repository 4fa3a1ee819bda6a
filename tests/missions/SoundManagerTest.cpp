/*
 * Checks how SoundManager becomes the current instance, how it plays effects and what its template
 * supplies. Each test builds a SoundWorld, adds a manager or instantiates the template, and passes
 * sources to PlayEffect. Playback is followed by running simulated time, or by counting mixer
 * channels once the shared audio device has been reopened with its driver.
 */
#include "missions/SoundManager.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "missions/MissionComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/scene/TemplateRef.h"

namespace skyswing {
namespace {

constexpr const char* kPunch = "sounds/punch.wav";
constexpr const char* kSoundManagerTemplate = "missions/SoundManager.json";

// Registers the component types before a test adds components or instantiates the template. The
// world member is already constructed when the constructor body runs.
struct SoundWorld {
  SoundWorld() {
    sky::RegisterAudioComponents();
    RegisterMissionComponents();
  }
  // The object is inactive while the source is set up, so it becomes active with its clip in place
  // and playOnAwake already off. Only PlayEffect then starts the sound.
  sky::AudioSource* Source(const char* name, const char* clip) {
    sky::SceneObject* o = world.Create(name);
    o->SetActive(false);
    auto* s = o->AddComponent<sky::AudioSource>();
    s->clip = sky::AudioClip::LoadOrEmpty(clip);
    s->playOnAwake = false;
    o->SetActive(true);
    return s;
  }
  sky::test::EngineFixture world;
};

TEST(SoundManager, RegistersOnItsFirstFrameReplacingThePreviousOne) {
  SoundWorld w;
  auto* first = w.world.Create("Sounds")->AddComponent<SoundManager>();
  EXPECT_NE(SoundManager::Instance(), first);  // not at creation
  w.world.Frames(1);
  EXPECT_EQ(SoundManager::Instance(), first);
  auto* next = w.world.Create("NextSounds")->AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::Instance(), first);
  w.world.Frames(1);
  EXPECT_EQ(SoundManager::Instance(), next);
}

TEST(SoundManager, PlayEffectRestartsASoundThatIsPlaying) {
  SoundWorld w;
  auto* sounds = w.world.Create("Sounds")->AddComponent<SoundManager>();
  sky::AudioSource* punch = w.Source("Punch", kPunch);
  const float length = punch->clip.length();
  // Rejects an empty clip, with which the timing below would prove nothing.
  ASSERT_GT(length, 0.1f);
  sounds->PlayEffect(punch);  // a silent one simply plays
  EXPECT_TRUE(punch->isPlaying());
  w.world.RunFor(length * 0.6f);
  sounds->PlayEffect(punch);
  w.world.RunFor(length * 0.6f);
  EXPECT_TRUE(punch->isPlaying());  // 1.2 lengths after the first start: it started again
  // 1.8 lengths after the first start but 1.2 after the restart at 0.6, so the second run has
  // ended as well.
  w.world.RunFor(length * 0.6f);
  EXPECT_FALSE(punch->isPlaying());
}

TEST(SoundManager, TwoQuickRequestsOfOneSoundNeverLayer) {
  SoundWorld w;
  // The mixer's channels are counted here, so the device must really be open. It is shared by the
  // tests, which is why the last line puts it back.
  sky::AudioDevice::Get().Reopen(/*playThroughDriver=*/true);
  ASSERT_FALSE(sky::AudioDevice::Get().silent());
  auto* sounds = w.world.Create("Sounds")->AddComponent<SoundManager>();
  sky::AudioSource* punch = w.Source("Punch", kPunch);
  sounds->PlayEffect(punch);
  w.world.Frames(1);
  sounds->PlayEffect(punch);
  // Channel -1 makes SDL_mixer count the playing channels over the whole mixer, so a second layer
  // of the same sound would give 2.
  EXPECT_EQ(Mix_Playing(-1), 1);
  // A one-shot laid over the source is cut off with it.
  punch->PlayOneShot(punch->clip);
  ASSERT_EQ(Mix_Playing(-1), 2);
  sounds->PlayEffect(punch);
  EXPECT_EQ(Mix_Playing(-1), 1);
  punch->Stop();
  sky::AudioDevice::Get().Reopen(/*playThroughDriver=*/false);
}

TEST(SoundManager, NoSoundIsNoRequest) {
  SoundWorld w;
  auto* sounds = w.world.Create("Sounds")->AddComponent<SoundManager>();
  // Capturing starts after the setup, so only lines logged by the two calls count. The first
  // passes a handle that was never set, the second a plain null.
  sky::LogCapture log;
  sounds->PlayEffect(sounds->jumpSound);
  sounds->PlayEffect(nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(SoundManager, TheTemplateGivesTheSixSoundsTheirClips) {
  SoundWorld w;
  sky::SceneObject* root = w.world.scene().Instantiate(sky::TemplateRef(kSoundManagerTemplate));
  ASSERT_NE(root, nullptr);
  auto* sounds = root->GetComponent<SoundManager>();
  ASSERT_NE(sounds, nullptr);
  // Points at the handles, not the sources, so that an unset one fails the assertion before it is
  // dereferenced.
  const sky::Handle<sky::AudioSource>* six[] = {&sounds->punchEffect, &sounds->swingSound, &sounds->jumpSound,
                                                &sounds->groundHit,   &sounds->enemyDead,  &sounds->playerDead};
  for (const auto* s : six) {
    ASSERT_TRUE(*s);
    EXPECT_GT((*s)->clip.length(), 0) << (*s)->gameObject().name();
    EXPECT_FALSE((*s)->playOnAwake) << (*s)->gameObject().name();
  }
  w.world.Frames(1);
  EXPECT_EQ(SoundManager::Instance(), sounds);
}

}  // namespace
}  // namespace skyswing
