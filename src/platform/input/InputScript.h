#pragma once
// The scripted input of headless runs and tests. Each call is queued and takes effect at
// the next frame's input update, as if a device had done it between the two frames.
// A scripted button or axis acts like a device: it also feeds the platform's own axes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class InputState;

class InputScript {
 public:
  void SetButton(std::string_view name, bool held);
  void SetAxis(std::string_view name, float value);
  void SetBackKey(bool held);
  // Touch ids are the script's own; positions in pixels from the bottom-left.
  void BeginTouch(int id, Vector2 position);
  void MoveTouch(int id, Vector2 position);
  void EndTouch(int id);
  void CancelTouch(int id);
  void ReleaseAll();  // every scripted button up, every scripted axis at 0, touches ended

  // Engine side: applies and forgets what was queued.
  void ApplyTo(InputState& state);
  void Discard() { pending_.clear(); }

 private:
  std::vector<std::function<void(InputState&)>> pending_;
};

}  // namespace sky
