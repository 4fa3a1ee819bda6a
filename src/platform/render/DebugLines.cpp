/*
 * Builds the frame's list of debug lines; switching off empties it at once.
 */
#include "platform/render/DebugLines.h"

namespace sky {

void DebugLines::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) lines_.clear();
}

void DebugLines::Add(const Vector3& from, const Vector3& to, const Color& color) {
  if (!enabled_ || lines_.size() >= kMaxLines) return;
  lines_.push_back({from, to, color});
}

void DebugLines::AddBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                        const Color& color) {
  // Bits 0, 1 and 2 of i pick the signs of x, y and z: 5 is (+, -, +).
  auto corner = [&](int i) {
    const Vector3 local((i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                        (i & 4) ? halfExtents.z : -halfExtents.z);
    return center + rotation * local;
  };
  // Starting only from the clear bit yields each of the 12 edges once.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) Add(corner(i), corner(i | bit), color);
}

}  // namespace sky
