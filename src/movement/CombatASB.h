#pragma once
// Marks an animation state as a combat state. It has no fields and does nothing.
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class CombatASB : public sky::StateMachineBehaviour {
 public:
  static void Describe(sky::Fields<CombatASB>&) {}
};

}  // namespace skyswing
