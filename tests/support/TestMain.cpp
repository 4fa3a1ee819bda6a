// The main of every test program: headless drivers for SDL, so tests render real frames
// offscreen and play silent audio however they are started (ctest, or the binary itself).
#include <gtest/gtest.h>

#include <cstdlib>

// Mesa and SDL keep a few allocations until exit (some in driver modules already unloaded,
// which no suppression can name), so leak checking is off in the test programs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
