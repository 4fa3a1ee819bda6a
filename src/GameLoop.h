#pragma once
// The interactive loop: frames at the real frame duration until the player quits.
#include "platform/scene/Engine.h"

namespace skyswing {

int RunInteractive(sky::Engine& engine);

}  // namespace skyswing
