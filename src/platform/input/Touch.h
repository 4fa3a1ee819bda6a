#pragma once
// One finger on the screen (or the mouse acting as one) as seen in the current frame.
#include "platform/core/Math.h"

namespace sky {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels from the bottom-left corner of the screen
  Vector2 deltaPosition;  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace sky
