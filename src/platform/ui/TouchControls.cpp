/*
 * Gives the child objects the current visibility of on-screen controls, calling SetActive only
 * where the state differs.
 */
#include "platform/ui/TouchControls.h"

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace sky {

void TouchControls::Refresh() {
  const bool shown = Input::onScreenControlsShown();
  for (const auto& child : gameObject().children())
    if (child->activeSelf() != shown) child->SetActive(shown);
}

}  // namespace sky
