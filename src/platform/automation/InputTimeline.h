#pragma once
// A scripted input timeline for headless runs, in JSON:
//   { "events": [
//       { "frame": 0,   "axis": "Vertical", "value": 1 },
//       { "frame": 120, "press": "Jump" },
//       { "frame": 121, "release": "Jump" },
//       { "frame": 10,  "touch": "begin", "id": 0, "position": [900, 300] },
//       { "frame": 11,  "touch": "move",  "id": 0, "position": [960, 300] },
//       { "frame": 12,  "touch": "end",   "id": 0 },
//       { "frame": 30,  "back": true }, { "frame": 31, "back": false } ] }
// Frames count from 0; an event takes effect in the frame it names.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace sky {

struct TimelineEvent {
  enum class Kind { Press, Release, Axis, TouchBegin, TouchMove, TouchEnd, Back };
  int frame = 0;
  Kind kind = Kind::Press;
  std::string name;   // button or axis
  float value = 0;    // axis value; for the back key 1 held, 0 let go
  int touchId = 0;
  Vector2 position;   // touch position in pixels from the bottom-left
};

class InputTimeline {
 public:
  static Result<InputTimeline> Load(const std::string& path);
  static Result<InputTimeline> Parse(const std::string& text, const std::string& file);
  std::vector<const TimelineEvent*> At(int frame) const;
  const std::vector<TimelineEvent>& events() const { return events_; }

 private:
  std::vector<TimelineEvent> events_;  // sorted by frame, stable
};

}  // namespace sky
