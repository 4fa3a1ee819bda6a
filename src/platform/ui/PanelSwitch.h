#pragma once
// Lets buttons show and hide a panel by name: a pause button shows the pause panel, a
// close button hides its own panel. Put it on the panel's object and bind "Show" or
// "Hide" to it; "Toggle" flips it.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class PanelSwitch : public Component {
 public:
  void Show();
  void Hide();
  void Toggle();

  static void Describe(ComponentType<PanelSwitch>& t);
};

}  // namespace sky
