/*
 * Turns the JSON of an input script into typed events sorted by frame, and finds the events of a
 * given frame. Load reads the text and passes it to Parse, which checks the outer shape and hands
 * each entry to ParseEvent. The first bad entry fails the whole timeline, with a message that
 * carries the file and the entry's index. At relies on the order Parse leaves in events_, since it
 * uses a binary search.
 */
#include "platform/automation/InputTimeline.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Content.h"
#include "platform/input/InputBindings.h"
#include "platform/scene/FieldCodec.h"

namespace sky {
namespace {

using R = Result<InputTimeline>;

bool Names(std::span<const std::string_view> names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string List(std::span<const std::string_view> names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// The first key that matches decides the kind, in the order press, release, axis, touch, back; an
// entry with both "press" and "release" counts as a press.
Result<TimelineEvent> ParseEvent(const Json& e, const std::string& where) {
  using E = Result<TimelineEvent>;
  TimelineEvent ev;
  // The order of the tests matters: indexing a const Json by a key it lacks is undefined, so
  // contains must come before e["frame"].
  if (!e.is_object() || !e.contains("frame") || !FitsInt(e["frame"]) || e["frame"].get<int>() < 0)
    return E::Fail(where + ": needs \"frame\", a whole number from 0 to 2147483647");
  ev.frame = e["frame"].get<int>();
  // A key with a value that is not text counts as absent, so "press": 1 ends at the last error
  // unless another kind matches.
  auto text = [&](const char* key) { return e.contains(key) && e[key].is_string(); };
  if (text("press") || text("release")) {
    ev.kind = text("press") ? TimelineEvent::Kind::Press : TimelineEvent::Kind::Release;
    ev.name = e[text("press") ? "press" : "release"].get<std::string>();
    if (!Names(InputBindings::ButtonNames(), ev.name))
      return E::Fail(where + ": no button named '" + ev.name + "' (" + List(InputBindings::ButtonNames()) + ")");
  } else if (text("axis")) {
    if (!e.contains("value") || !IsFileNumber(e["value"])) return E::Fail(where + ": an axis event needs a \"value\" number");
    ev.kind = TimelineEvent::Kind::Axis;
    ev.name = e["axis"].get<std::string>();
    if (!Names(InputBindings::AxisNames(), ev.name))
      return E::Fail(where + ": no axis named '" + ev.name + "' (" + List(InputBindings::AxisNames()) + ")");
    ev.value = e["value"].get<float>();
  } else if (text("touch")) {
    const std::string phase = e["touch"].get<std::string>();
    if (phase == "begin") ev.kind = TimelineEvent::Kind::TouchBegin;
    else if (phase == "move") ev.kind = TimelineEvent::Kind::TouchMove;
    else if (phase == "end") ev.kind = TimelineEvent::Kind::TouchEnd;
    else return E::Fail(where + ": \"touch\" is \"begin\", \"move\" or \"end\", not \"" + phase + "\"");
    if (e.contains("id")) {
      if (!FitsInt(e["id"])) return E::Fail(where + ": touch \"id\" must be a whole number that fits 32 bits");
      ev.touchId = e["id"].get<int>();
    }
    // An end event needs no position, and one given with it is not read.
    if (ev.kind != TimelineEvent::Kind::TouchEnd) {
      // A missing position becomes a null value, which then fails the is_array test below.
      const Json& p = e.contains("position") ? e["position"] : Json();
      if (!p.is_array() || p.size() != 2 || !IsFileNumber(p[0]) || !IsFileNumber(p[1]))
        return E::Fail(where + ": a touch needs \"position\": [x, y] in pixels");
      ev.position = {p[0].get<float>(), p[1].get<float>()};
    }
  } else if (e.contains("back")) {
    if (!e["back"].is_boolean()) return E::Fail(where + ": \"back\" is true (held) or false (let go)");
    ev.kind = TimelineEvent::Kind::Back;
    ev.value = e["back"].get<bool>() ? 1.0f : 0.0f;
  } else {
    return E::Fail(where + ": an event is one of \"press\", \"release\", \"axis\", \"touch\" or \"back\"");
  }
  return ev;
}

}  // namespace

Result<InputTimeline> InputTimeline::Load(const std::string& path) {
  auto text = Content::ReadText(path);
  if (!text) return R::Fail(text.error());
  return Parse(*text, path);
}

Result<InputTimeline> InputTimeline::Parse(const std::string& text, const std::string& file) {
  // The false turns exceptions off: bad text gives a discarded value instead of a throw.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return R::Fail(file + ": not valid JSON");
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
    return R::Fail(file + ": expected { \"events\": [ ... ] }");
  InputTimeline t;
  for (size_t i = 0; i < doc["events"].size(); ++i) {
    auto ev = ParseEvent(doc["events"][i], file + ": events[" + std::to_string(i) + "]");
    if (!ev) return R::Fail(ev.error());
    t.events_.push_back(*ev);
  }
  // Stable, so events of the same frame keep their file order; a press listed before a release in
  // frame 5 stays before it.
  std::stable_sort(t.events_.begin(), t.events_.end(),
                   [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
  return t;
}

// The pointers lead into events_ and hold only while this timeline lives unchanged. With events at
// frames 0, 10, 10 and 12, At(10) starts at index 1 and stops at index 3; a frame without events
// gives an empty list.
std::vector<const TimelineEvent*> InputTimeline::At(int frame) const {
  std::vector<const TimelineEvent*> out;
  auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                             [](const TimelineEvent& e, int f) { return e.frame < f; });
  for (; it != events_.end() && it->frame == frame; ++it) out.push_back(&*it);
  return out;
}

}  // namespace sky
