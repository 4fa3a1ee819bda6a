/*
 * Records scripted input as closures and replays them on the InputState in the order they were
 * queued. Buttons and axes share one source name, and touches get keys in a range of their own,
 * which lets ReleaseAll find what the script holds.
 */
#include "platform/input/InputScript.h"

#include "platform/input/InputBindings.h"
#include "platform/input/InputState.h"

namespace sky {
namespace {

const std::string kSource = "script";
constexpr int64_t kTouchKeyBase = int64_t{1} << 40;  // apart from SDL's finger ids

// Ids must not be negative: ReleaseAll recognizes script touches by keys at or above the base.
int64_t TouchKey(int id) { return kTouchKeyBase + id; }

}  // namespace

void InputScript::SetButton(std::string_view name, bool held) {
  // The name is copied, because the caller's string may be gone when the closure runs.
  pending_.push_back([n = std::string(name), held](InputState& s) { s.SetButtonSource(n, kSource, held); });
}

void InputScript::SetAxis(std::string_view name, float value) {
  pending_.push_back([n = std::string(name), value](InputState& s) {
    s.SetAxisSource(n, kSource, value, InputState::AxisKind::Device);
  });
}

void InputScript::SetBackKey(bool held) { SetButton(InputBindings::kBack, held); }

void InputScript::BeginTouch(int id, Vector2 position) {
  pending_.push_back([id, position](InputState& s) { s.fingers().Begin(TouchKey(id), position); });
}

void InputScript::MoveTouch(int id, Vector2 position) {
  pending_.push_back([id, position](InputState& s) { s.fingers().Move(TouchKey(id), position); });
}

void InputScript::EndTouch(int id) {
  pending_.push_back([id](InputState& s) {
    // The position is looked up at replay, so it includes moves queued before this call.
    s.fingers().End(TouchKey(id), s.fingers().PositionOf(TouchKey(id)));
  });
}

void InputScript::CancelTouch(int id) {
  pending_.push_back([id](InputState& s) { s.fingers().Cancel(TouchKey(id)); });
}

// Queued like the rest, so it releases what was queued before it and leaves later calls alone.
// Touches end as canceled.
void InputScript::ReleaseAll() {
  pending_.push_back([](InputState& s) { s.ClearSourcesWithPrefix(kSource); });
  pending_.push_back([](InputState& s) {
    for (int64_t key : s.fingers().LiveKeys())
      if (key >= kTouchKeyBase) s.fingers().Cancel(key);
  });
}

void InputScript::ApplyTo(InputState& state) {
  // Emptying the queue before the replay ensures that no operation is applied twice.
  auto ops = std::move(pending_);
  pending_.clear();
  for (auto& op : ops) op(state);
}

}  // namespace sky
