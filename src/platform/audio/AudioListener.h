#pragma once
// The global audio pause: while set, every sound is silent and holds its place; sounds
// started meanwhile wait too. It is process-wide and outlives scene changes.
namespace sky {

class AudioListener {
 public:
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace sky
