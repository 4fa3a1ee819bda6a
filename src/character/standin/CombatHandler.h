#pragma once
// Stand-in for the player's combat component: the two calls the input handler makes,
// doing nothing yet. Replaced by the real component when combat lands.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class CombatHandler : public sky::Component {
 public:
  void Init() {}
  void Tick() {}

  static void Describe(sky::ComponentType<CombatHandler>&) {}
};

}  // namespace skyswing
