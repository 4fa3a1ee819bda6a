#pragma once
// Opacity for a whole subtree: every widget below it is drawn with its alpha multiplied
// by this one (groups nest by multiplying). At 0 the widgets stay active and keep
// working; they are only invisible. interactable and blocksRaycasts switch off presses
// for the subtree.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class InterfaceGroup : public Component {
 public:
  float alpha = 1;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;

  static void Describe(ComponentType<InterfaceGroup>& t) {
    t.Field("alpha", &InterfaceGroup::alpha)
        .Field("interactable", &InterfaceGroup::interactable)
        .Field("blocksRaycasts", &InterfaceGroup::blocksRaycasts);
  }
};

}  // namespace sky
