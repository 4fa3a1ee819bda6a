/*
 * Switches the active state of the object it sits on; Describe publishes the three operations
 * under the names that buttons bind to.
 */
#include "platform/ui/PanelSwitch.h"

#include "platform/scene/SceneObject.h"

namespace sky {

void PanelSwitch::Show() { gameObject().SetActive(true); }
void PanelSwitch::Hide() { gameObject().SetActive(false); }
void PanelSwitch::Toggle() { gameObject().SetActive(!gameObject().activeSelf()); }

void PanelSwitch::Describe(ComponentType<PanelSwitch>& t) {
  t.Operation("Show", &PanelSwitch::Show).Operation("Hide", &PanelSwitch::Hide).Operation("Toggle", &PanelSwitch::Toggle);
}

}  // namespace sky
