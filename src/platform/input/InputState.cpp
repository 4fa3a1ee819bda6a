/*
 * Merges many sources into named buttons and axes and freezes the result once a frame. Setters
 * change the source sets and note presses and releases as pending; the latches copy these into the
 * values that the const queries read. Names are created by the constructor or by the first source
 * that uses them, and an unknown name reads false or 0.
 */
#include "platform/input/InputState.h"

#include <cmath>

#include "platform/input/InputBindings.h"

namespace sky {
namespace {

// Of several sources the one pushed furthest wins, so a stick at rest never masks a key.
void KeepStrongest(float& current, float candidate) {
  // Of 0.5 and -0.8 the result is -0.8. On a tie the earlier value stays.
  if (std::fabs(candidate) > std::fabs(current)) current = candidate;
}

template <class Map>
auto Lookup(const Map& map, std::string_view name) -> const typename Map::mapped_type* {
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

InputState::InputState() {
  for (auto name : InputBindings::ButtonNames()) buttons_[std::string(name)];
  for (auto name : InputBindings::AxisNames()) axes_[std::string(name)];
}

// A press counts when the first source arrives and a release when the last one leaves. With K and
// Return both on "Submit", the second key makes no new press and the first one lifted makes no
// release.
void InputState::SetButtonSource(std::string_view name, const std::string& source, bool held) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
  Button& b = it->second;
  if (held) {
    if (b.sources.empty()) b.pendingDown = true;
    b.sources.insert(source);
  } else if (b.sources.erase(source) && b.sources.empty()) {
    b.pendingUp = true;
  }
}

void InputState::SetAxisSource(std::string_view name, const std::string& source, float value, AxisKind kind) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
  auto& sources = it->second.sources;
  auto s = sources.find(source);
  // A source at 0 is dropped rather than stored, so the map holds just those that push.
  if (value == 0) {
    if (s != sources.end()) sources.erase(s);
  } else if (s == sources.end()) {
    sources.emplace(source, AxisSource{value, kind});
  } else {
    s->second = AxisSource{value, kind};
  }
}

void InputState::ClearSourcesWithPrefix(const std::string& prefix) {
  for (auto& [name, b] : buttons_) {
    // Names are gathered first, since releasing a source erases it from the set being walked.
    // SetButtonSource does the release so that the pending "up" is noted.
    std::vector<std::string> gone;
    for (const auto& s : b.sources)
      if (s.starts_with(prefix)) gone.push_back(s);
    for (const auto& s : gone) SetButtonSource(name, s, false);
  }
  for (auto& [name, a] : axes_)
    std::erase_if(a.sources, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

// Adds up across events until LatchButtonsAndAxes clears it.
void InputState::AddMouseDelta(Vector2 pixels) { mouseDelta_ += pixels; }

void InputState::LatchPointers() {
  fingers_.Latch();
  mousePointer_.Latch();
}

void InputState::LatchAxis(const std::string& name, Axis& axis, float unscaledSeconds) {
  // With a stick at 0.5 and an on-screen control at -1, platformRaw becomes 0.5 and raw -1.
  float device = 0, any = 0;
  for (const auto& [source, s] : axis.sources) {
    if (s.kind == AxisKind::Device) KeepStrongest(device, s.value);
    KeepStrongest(any, s.value);
  }
  axis.platformRaw = Mathf::Clamp(device, -1.0f, 1.0f);
  if (name == InputBindings::kMouseX || name == InputBindings::kMouseY) {
    // Mouse axes are movement, not position: no range and no smoothing.
    const float pixels = name == InputBindings::kMouseX ? mouseDelta_.x : mouseDelta_.y;
    // 30 pixels of movement give 30 * 0.1 = 3, on top of what a source supplies.
    axis.raw = axis.smoothed = any + pixels * InputBindings::kMouseSensitivity;
    return;
  }
  axis.raw = Mathf::Clamp(any, -1.0f, 1.0f);
  // A reversal snaps through zero at once, as players expect from a digital stick.
  if (axis.raw * axis.smoothed < 0) axis.smoothed = 0;
  // At 60 frames a second the step is 3 / 60 = 0.05, so going from 0 to 1 takes 20 frames. From
  // 0.6 with raw at -1, the value drops to 0 and reaches -0.05 in the same frame.
  axis.smoothed = Mathf::MoveTowards(axis.smoothed, axis.raw, InputBindings::kAxisSensitivity * unscaledSeconds);
}

void InputState::LatchButtonsAndAxes(float unscaledSeconds) {
  for (auto& [name, b] : buttons_) {
    // A press and release between two latches leaves held false but sets both down and up for one
    // frame, so a quick tap is not lost.
    b.held = !b.sources.empty();
    b.down = b.pendingDown;
    b.up = b.pendingUp;
    b.pendingDown = b.pendingUp = false;
  }
  for (auto& [name, a] : axes_) LatchAxis(name, a, unscaledSeconds);
  // Cleared after the loop, because both mouse axes read it there.
  mouseDelta_ = {};
}

bool InputState::Knows(std::string_view name) const {
  return buttons_.find(name) != buttons_.end() || axes_.find(name) != axes_.end();
}

bool InputState::ButtonHeld(std::string_view name) const {
  const Button* b = Lookup(buttons_, name);
  return b && b->held;
}

bool InputState::ButtonDown(std::string_view name) const {
  const Button* b = Lookup(buttons_, name);
  return b && b->down;
}

bool InputState::ButtonUp(std::string_view name) const {
  const Button* b = Lookup(buttons_, name);
  return b && b->up;
}

float InputState::AxisRaw(std::string_view name) const {
  const Axis* a = Lookup(axes_, name);
  return a ? a->raw : 0.0f;
}

float InputState::AxisSmoothed(std::string_view name) const {
  const Axis* a = Lookup(axes_, name);
  return a ? a->smoothed : 0.0f;
}

float InputState::PlatformAxisRaw(std::string_view name) const {
  const Axis* a = Lookup(axes_, name);
  return a ? a->platformRaw : 0.0f;
}

}  // namespace sky
