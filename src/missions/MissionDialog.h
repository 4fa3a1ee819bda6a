#pragma once
// The mission dialog of a level (the prison's "find your friend" and "well done" texts):
// Close, bound to its button, hides it and lets the game run again through the level
// manager, as closing an instruction does. It reaches the manager through its Instance,
// so a level template can carry its own dialog.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class MissionDialog : public sky::Component {
 public:
  void Close();

  static void Describe(sky::ComponentType<MissionDialog>& t) { t.Operation("Close", &MissionDialog::Close); }
};

}  // namespace skyswing
