#pragma once
// Shows the objective arrow's target on the minimap of its object: every late frame,
// after the arrow has turned, the minimap's objective becomes the arrow's target (none
// while the level has no objective or no arrow).
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class PointerOnMinimap : public sky::Component {
 public:
  void OnLateFrame() override;
  static void Describe(sky::ComponentType<PointerOnMinimap>&) {}
};

}  // namespace skyswing
