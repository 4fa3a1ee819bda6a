/*
 * Holds the single clock state behind the static getters. BeginFrame advances real and scaled
 * time; between BeginPhysicsStep and EndPhysicsStep, deltaTime and time answer with the step's
 * values instead.
 */
#include "platform/core/Time.h"

namespace sky {

struct Time::State {
  float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, fixedTime = 0;
  float timeScale = 1;
  int64_t frameCount = 0;
  bool inStep = false;
};

Time::State& Time::S() {
  static State s;
  return s;
}

float Time::deltaTime() { return S().inStep ? kFixedStep : S().deltaTime; }
float Time::fixedDeltaTime() { return kFixedStep; }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::time() { return S().inStep ? S().fixedTime : S().time; }
float Time::unscaledTime() { return S().unscaledTime; }
float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = scale > 0 ? scale : 0; }
int64_t Time::frameCount() { return S().frameCount; }
bool Time::inPhysicsStep() { return S().inStep; }
float Time::fixedTime() { return S().fixedTime; }

void Time::Reset() { S() = State{}; }

void Time::BeginFrame(float unscaledFrameDuration) {
  State& s = S();
  s.unscaledDeltaTime = unscaledFrameDuration;
  s.unscaledTime += unscaledFrameDuration;
  // Uses the scale set before this call: 0.02 s at scale 0.5 gives 0.01 s. A later SetTimeScale
  // counts from the next frame.
  s.deltaTime = unscaledFrameDuration * s.timeScale;
  s.time += s.deltaTime;
  ++s.frameCount;
}

void Time::BeginPhysicsStep() { S().inStep = true; }
void Time::EndPhysicsStep() {
  S().inStep = false;
  // Advances after the step, so following a Reset the first step reads 0 and the second 0.02.
  S().fixedTime += kFixedStep;
}

}  // namespace sky
