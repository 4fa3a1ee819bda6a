#pragma once
// Game time. The engine's frame function advances it; everything else reads it.
// Scaled values follow the global time scale; a scale of 0 freezes the game.
#include <cstdint>

namespace sky {

class Time {
 public:
  static constexpr float kFixedStep = 0.02f;        // seconds of scaled time per physics step
  static constexpr float kMaxCatchUp = 0.1f;        // seconds of steps run at most in one frame

  static float deltaTime();          // this frame's scaled duration, or the step's inside a step
  static float fixedDeltaTime();     // the physics step's duration
  static float unscaledDeltaTime();  // this frame's real duration
  static float time();               // scaled seconds since the scene list started
  static float unscaledTime();
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values are taken as 0
  static int64_t frameCount();
  static bool inPhysicsStep();

  // Engine side.
  static void Reset();
  static void BeginFrame(float unscaledFrameDuration);
  static void BeginPhysicsStep();
  static void EndPhysicsStep();
  static float fixedTime();

 private:
  struct State;
  static State& S();
};

}  // namespace sky
