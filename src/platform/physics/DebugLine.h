#pragma once
#include <functional>

#include "platform/core/Math.h"

namespace sky {

// A world-space line of the physics debug view (shapes, contacts, joints).
struct DebugLine {
  Vector3 from, to;
  Color color;
};
using DebugLineSink = std::function<void(const DebugLine&)>;

}  // namespace sky
