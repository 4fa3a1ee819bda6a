#pragma once
// Put on the parent of a screen's on-screen controls: its children (sticks, buttons and
// their labels) are active only while on-screen controls are shown (touch devices and
// phone mode), so nothing of them is drawn or hit on a desktop.
#include "platform/scene/TypeInfo.h"

namespace sky {

class TouchControls : public Component {
 public:
  void OnActivate() override { Refresh(); }
  void OnFrame() override { Refresh(); }
  static void Describe(ComponentType<TouchControls>&) {}

 private:
  void Refresh();
};

}  // namespace sky
