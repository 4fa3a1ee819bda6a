#pragma once
// The global audio pause: while set, every sound is silent and holds its place; sounds
// started meanwhile wait too. It is process-wide and outlives scene changes.
// Sounds are also held while the application is suspended (out of focus or in the
// background), whatever the pause says; they come back with the application.
namespace sky {

class AudioListener {
 public:
  static bool pause();
  static void SetPause(bool paused);
  // The pause or the application's suspension: what actually holds the sounds.
  static bool silenced();
  // Brings the device in line with silenced(); the audio stage calls it every frame.
  static void Refresh();
};

}  // namespace sky
