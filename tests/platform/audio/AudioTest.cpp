/*
 * Checks clip loading, source playback, the global pause and the output device against the shipped
 * sound files. AudioWorld sets up an engine world and hands out sources; the tests step it with
 * Frames or RunFor and then ask isPlaying, so the clip lengths noted beside the paths decide what
 * a time step should show. Some tests reopen the device through a real driver and count mixer
 * channels as well. Device and pause state are shared by the whole process, so tests that change
 * them have to switch them back.
 */
#include "platform/audio/AudioSource.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "EngineFixture.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFile.h"

namespace sky {
namespace {

constexpr const char* kJump = "sounds/jump.wav";          // 0.2 s
constexpr const char* kVictory = "sounds/victory.wav";    // 1.02 s
constexpr const char* kCountdown = "sounds/countdown_loop.wav";

struct AudioWorld : test::EngineFixture {
  AudioWorld() { RegisterAudioComponents(); }
  // The pause is global and would otherwise hold the sounds of the next test if this one ended
  // while paused.
  ~AudioWorld() { AudioListener::SetPause(false); }

  AudioSource* Source(const char* clipPath, bool playOnAwake = false, bool loop = false) {
    SceneObject* o = Create("speaker");
    // The object stays inactive while the fields are filled in, because activation is what
    // triggers play on awake; on an active object the component could start before it has a clip.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = AudioClip::LoadOrEmpty(clipPath);
    s->playOnAwake = playOnAwake;
    s->loop = loop;
    o->SetActive(true);
    return s;
  }
};

TEST(AudioClip, LoadsWavAndOggWithTheirLengths) {
  struct Case {
    const char* path;
    float seconds;
  };
  const Case cases[] = {{kJump, 0.2f}, {kVictory, 1.02f}, {"sounds/city_loop.ogg", 8.0f}};
  test::EngineFixture world;
  for (const Case& c : cases) {
    auto clip = AudioClip::Load(c.path);
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_NEAR(clip->length(), c.seconds, 0.01f) << c.path;
  }
}

TEST(AudioClip, AMissingFileIsAnErrorNamingIt) {
  test::EngineFixture world;
  auto clip = AudioClip::Load("sounds/nothing_here.wav");
  ASSERT_FALSE(clip);
  EXPECT_NE(clip.error().find("sounds/nothing_here.wav"), std::string::npos);
}

TEST(AudioClip, ShippedWavFilesAreAlreadyInTheMixersFormat) {
  test::EngineFixture world;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(AudioDevice::Get().available());
  ASSERT_TRUE(Mix_QuerySpec(&frequency, &format, &channels));
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(Content::Resolve("sounds"))) {
    if (e.path().extension() != ".wav") continue;
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    // SDL_LoadWAV reports the file's own format without converting it. Only those figures are
    // compared, so the samples are freed at once.
    ASSERT_TRUE(SDL_LoadWAV(e.path().c_str(), &wav, &buffer, &bytes)) << e.path() << ": " << SDL_GetError();
    SDL_FreeWAV(buffer);
    EXPECT_EQ(wav.freq, frequency) << e.path();
    EXPECT_EQ(wav.format, format) << e.path();
    EXPECT_EQ(wav.channels, channels) << e.path();
    ++checked;
  }
  // Without this a folder with no .wav files would pass, as the loop would have compared nothing.
  EXPECT_GT(checked, 0);
}

TEST(AudioClip, IsDecodedOnceEvenAfterEveryUserLetItGo) {
  test::EngineFixture world;
  Mix_Chunk* first = nullptr;
  {
    auto clip = AudioClip::Load(kVictory);
    ASSERT_TRUE(clip) << clip.error();
    // Kept as a bare address after the clip handle is gone; the second Load has to return the same
    // chunk rather than decode the file again.
    first = clip->chunk();
  }
  auto again = AudioClip::Load(kVictory);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->chunk(), first);
  EXPECT_NEAR(again->length(), 1.02f, 0.01f);
}

TEST(AudioSource, IsPlayingFollowsPlayStopDisablingAndTheClipsEnd) {
  // What happens after Play(), and whether the source still plays afterwards.
  struct Case {
    const char* name;
    std::function<void(AudioSource&, test::EngineFixture&)> then;
    bool playing;
  };
  const Case cases[] = {
      {"just started", [](AudioSource&, test::EngineFixture& w) { w.Frames(1); }, true},
      {"stopped", [](AudioSource& s, test::EngineFixture&) { s.Stop(); }, false},
      {"disabled", [](AudioSource& s, test::EngineFixture&) { s.SetEnabled(false); }, false},
      {"object deactivated", [](AudioSource& s, test::EngineFixture&) { s.gameObject().SetActive(false); }, false},
      {"clip ran out", [](AudioSource&, test::EngineFixture& w) { w.RunFor(0.3f); }, false},
      {"frozen game, clip runs out on real time",
       [](AudioSource&, test::EngineFixture& w) {
         // With the scale at 0 game time stands still while 0.3 s of running passes, longer than
         // the 0.2 s clip. The scale is global, so it is set back to 1 for the next case.
         Time::SetTimeScale(0);
         w.RunFor(0.3f);
         Time::SetTimeScale(1);
       },
       false},
  };
  for (const Case& c : cases) {
    AudioWorld world;
    AudioSource* s = world.Source(kJump);
    EXPECT_FALSE(s->isPlaying()) << c.name;
    s->Play();
    EXPECT_TRUE(s->isPlaying()) << c.name;
    c.then(*s, world);
    EXPECT_EQ(s->isPlaying(), c.playing) << c.name;
  }
}

TEST(AudioSource, ALoopingClipPlaysOnAndPlayOnAwakePlaysWhileTheObjectIsActive) {
  AudioWorld world;
  AudioSource* s = world.Source(kCountdown, /*playOnAwake=*/true, /*loop=*/true);
  EXPECT_TRUE(s->isPlaying());
  world.RunFor(2.5f);
  EXPECT_TRUE(s->isPlaying());
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, AOneShotPlaysToItsEndOverTheOwnClip) {
  AudioWorld world;
  AudioSource* s = world.Source(kVictory);
  s->PlayOneShot(AudioClip::LoadOrEmpty(kJump));
  EXPECT_TRUE(s->isPlaying());
  // The clip lasts 0.2 s: after 0.1 s it still plays, after 0.25 s it is over. Play has not been
  // called yet, so the one-shot alone makes the source count as playing.
  world.RunFor(0.1f);
  EXPECT_TRUE(s->isPlaying());
  world.RunFor(0.15f);
  EXPECT_FALSE(s->isPlaying());

  s->Play();
  s->PlayOneShot(AudioClip::LoadOrEmpty(kJump));
  world.RunFor(0.5f);
  EXPECT_TRUE(s->isPlaying());  // the own clip is longer
  s->Stop();
  EXPECT_FALSE(s->isPlaying());  // Stop ends the one-shots too
}

TEST(AudioSource, ADisabledSourceDoesNotStart) {
  AudioWorld world;
  AudioSource* s = world.Source(kJump);
  s->SetEnabled(false);
  LogCapture log;
  s->Play();
  s->PlayOneShot(s->clip);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log.Contains("speaker"));
}

// Only unpaused time counts towards the 0.2 s clip: 0.1 s before the pause and 0.05 s after it
// give 0.15, still playing; another 0.1 gives 0.25, ended. If the 1.0 s pause counted, the sound
// would be gone at the first check.
TEST(AudioListener, TheGlobalPauseHoldsEverySoundUntilItIsCleared) {
  AudioWorld world;
  AudioSource* s = world.Source(kJump);
  s->Play();
  world.RunFor(0.1f);
  AudioListener::SetPause(true);
  world.RunFor(1.0f);
  EXPECT_TRUE(s->isPlaying());  // held, not ended
  AudioListener::SetPause(false);
  world.RunFor(0.05f);
  EXPECT_TRUE(s->isPlaying());
  world.RunFor(0.1f);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioListener, WithARealMixerThePauseSilencesAndResumesItsChannels) {
  AudioWorld world;
  AudioDevice::Get().Reopen(/*playThroughDriver=*/true);
  ASSERT_FALSE(AudioDevice::Get().silent());
  AudioSource* s = world.Source(kCountdown, false, /*loop=*/true);
  s->Play();
  world.Frames(1);
  EXPECT_TRUE(s->isPlaying());
  // -1 asks SDL_mixer about all channels. A paused channel still counts as playing, so Mix_Paused
  // is what shows the pause: 1 for the loop, 2 once late joins, 0 after the pause is cleared.
  EXPECT_EQ(Mix_Playing(-1), 1);
  AudioListener::SetPause(true);
  EXPECT_EQ(Mix_Paused(-1), 1);
  AudioSource* late = world.Source(kJump);
  late->Play();  // started during the pause: waits too
  EXPECT_EQ(Mix_Paused(-1), 2);
  AudioListener::SetPause(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  late->Stop();
  AudioDevice::Get().Reopen(/*playThroughDriver=*/false);
}

TEST(AudioSource, SceneFilesNameClipsByPathAndAMissingFileIsReportedWithoutStoppingTheLoad) {
  AudioWorld world;
  LogCapture log;
  // Music leaves out playOnAwake and still has to play, so a source starts on load unless told
  // otherwise. Broken names a missing clip: Build must succeed all the same, and the log has to
  // name the scene, the object and the path.
  const Json doc = Json::parse(R"({"objects": [
    {"name": "Music", "components": [{"type": "AudioSource",
      "fields": {"clip": "sounds/city_loop.ogg", "loop": true, "volume": 0.5}}]},
    {"name": "Broken", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/missing.wav"}}]}]})");
  ASSERT_TRUE(SceneFile::Build(world.scene(), doc, "scenes/AudioTest.json"));
  auto* music = world.scene().Find("Music")->GetComponent<AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
  auto* broken = world.scene().Find("Broken")->GetComponent<AudioSource>();
  EXPECT_FALSE(broken->isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/AudioTest.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sounds/missing.wav"));
  EXPECT_TRUE(log.Contains("'Broken'"));
  EXPECT_EQ(SceneFile::DumpScene(world.scene()).dump().find("sounds/city_loop.ogg") != std::string::npos, true);
}

// Sets an environment variable for a scope, putting back what was there.
class ScopedEnv {
 public:
  // The old value is copied because setenv may invalidate the pointer from getenv, and optional
  // tells an unset variable from an empty one. name is kept as a pointer, so it must outlive the
  // object, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AudioDevice, WhenTheRealDriverFailsClipsLoadAndPlaySilently) {
  AudioDevice::Get();  // opened as usual first, so only the reopen below meets the failure
  {
    // SDL reads this variable when its audio is started, so it has to be set before Reopen. It is
    // restored at the end of the block, before the last Reopen brings the usual device back.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");  // the real driver cannot start
    LogCapture log;
    AudioDevice::Get().Reopen(/*playThroughDriver=*/true);
    EXPECT_TRUE(AudioDevice::Get().available());
    EXPECT_TRUE(AudioDevice::Get().silent());
    EXPECT_EQ(log.Count("running silent"), 1);
    AudioWorld world;
    AudioSource* s = world.Source(kVictory);
    ASSERT_TRUE(s->clip) << s->clip.error();
    EXPECT_NEAR(s->clip.length(), 1.02f, 0.01f);
    s->Play();
    world.RunFor(0.5f);
    EXPECT_TRUE(s->isPlaying());
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_EQ(log.Count("Audio:"), 1);  // the one line saying it runs silent, none per sound
  }
  AudioDevice::Get().Reopen(/*playThroughDriver=*/false);
  EXPECT_TRUE(AudioDevice::Get().available());
}

TEST(AudioDevice, ClosedAtExitTheSceneTearsDownWithoutTouchingTheMixer) {
  AudioDevice::Get().Reopen(/*playThroughDriver=*/true);  // channels really play
  {
    AudioWorld world;
    // One looping own clip and one one-shot put both kinds of playback on mixer channels, so the
    // teardown below meets each of them with the mixer already closed.
    AudioSource* loop = world.Source(kCountdown, false, /*loop=*/true);
    AudioSource* shot = world.Source(kVictory);
    loop->Play();
    shot->PlayOneShot(AudioClip::LoadOrEmpty(kJump), 1);
    world.Frames(1);
    ASSERT_EQ(Mix_Playing(-1), 2);
    AudioDevice::CloseAtExit();
    EXPECT_FALSE(AudioDevice::Get().available());
    EXPECT_FALSE(loop->isPlaying());
    shot->Play();  // a late call finds no output and does nothing
    EXPECT_FALSE(shot->isPlaying());
  }  // the scene is torn down here, after the output closed
  AudioDevice::CloseAtExit();  // closing twice is harmless
  AudioDevice::Get().Reopen(/*playThroughDriver=*/false);
  EXPECT_TRUE(AudioDevice::Get().available());
  EXPECT_TRUE(AudioClip::Load(kCountdown));
}

}  // namespace
}  // namespace sky
