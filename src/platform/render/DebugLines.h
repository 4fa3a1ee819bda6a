#pragma once
// World-space lines for one frame, drawn over the scene (no depth test) and then
// forgotten: the physics layer's collider outlines, contact normals, ray casts. Off by
// default; callers check enabled() to skip the work of making lines nobody will see.
//
//   if (sky::DebugLines::enabled()) sky::DebugLines::Add(from, to, sky::Color(0, 1, 0));
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class DebugLines {
 public:
  struct Line {
    Vector3 from, to;
    Color color;
  };
  static constexpr size_t kMaxLines = 200000;  // per frame; more are dropped

  static bool enabled() { return enabled_; }
  static void SetEnabled(bool enabled);
  static void Add(const Vector3& from, const Vector3& to, const Color& color = Color(0, 1, 0, 1));
  static void AddBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation, const Color& color);
  static const std::vector<Line>& lines() { return lines_; }
  static void Clear() { lines_.clear(); }  // the renderer calls it after each frame

 private:
  static inline bool enabled_ = false;
  static inline std::vector<Line> lines_;
};

}  // namespace sky
