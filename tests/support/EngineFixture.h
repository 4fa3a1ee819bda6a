#pragma once
// A running engine with an empty scene, in one line: `sky::test::EngineFixture world;`.
// Frames run at a fixed duration, as in a headless run.
#include <cmath>

#include "platform/core/Content.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace sky::test {

class EngineFixture {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;  // seconds

  EngineFixture() {
    Content::SetRoot(SKY_TEST_CONTENT_DIR);
    Layers::ResetToDefaults();
    (void)Layers::Load("project.json");
  }
  Engine& engine() { return engine_; }
  Scene& scene() { return engine_.scene(); }
  void Frames(int count, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(seconds);
  }
  // Runs the whole number of frames nearest to `seconds` (counting frames, not adding
  // up float time, so 2.5 s at 1/60 s is 150 frames).
  void RunFor(float seconds, float frame = kFrame) {
    const long count = std::lround(seconds / frame);
    for (long i = 0; i < count; ++i) engine_.RunFrame(frame);
  }
  SceneObject* Create(const std::string& name, SceneObject* parent = nullptr) {
    return scene().CreateObject(name, parent);
  }

 private:
  Engine engine_;
};

}  // namespace sky::test
