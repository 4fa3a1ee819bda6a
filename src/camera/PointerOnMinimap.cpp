/*
 * Reads the target from the shared Pointer on each late frame, so a changed target needs no
 * notification.
 */
#include "camera/PointerOnMinimap.h"

#include "camera/Pointer.h"
#include "platform/ui/Minimap.h"

namespace skyswing {

void PointerOnMinimap::OnLateFrame() {
  auto* minimap = GetComponent<sky::Minimap>();
  if (!minimap) return;
  Pointer* pointer = Pointer::Instance();
  minimap->objective = pointer ? pointer->target : sky::Handle<sky::SceneObject>{};
}

}  // namespace skyswing
