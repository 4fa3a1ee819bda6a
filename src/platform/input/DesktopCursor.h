#pragma once
// On the desktop build, while the game looks with the mouse (SetWanted, set by the game's
// follow camera while it is active): the mouse is captured (relative mouse mode, so turning
// never stops at the window's edge). Escape (the back key) lets it go; a click in the window
// captures it again, and Escape while it is free quits, as closing the window does. Menus
// and a frozen game (time scale 0: a panel is up) keep a free cursor, and in phone mode
// the mouse is a finger: nothing is captured.
//
// Added as an engine module after Input, so it reads the frame's back key and pointers.
#include "platform/scene/EngineModule.h"

namespace sky {

class DesktopCursor : public EngineModule {
 public:
  ~DesktopCursor() override;
  void PollEvents() override;

  static void SetWanted(bool wanted);
  static bool wanted();

 private:
  bool released_ = false;  // let go with Escape while wanted
};

}  // namespace sky
