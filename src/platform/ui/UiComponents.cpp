/*
 * Binds the interface's component types to string names in the global component registry. A class
 * missing from this list gets no name here, so a new interface component needs its own line as
 * well as its include.
 */
#include "platform/ui/UiComponents.h"

#include "platform/ui/BackKeyPanels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapMarker.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PanelSwitch.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/TouchLayout.h"
#include "platform/ui/VirtualButton.h"
#include "platform/ui/VirtualStick.h"

namespace sky {

void RegisterUiComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<Canvas>("Canvas");
  r.Register<RectTransform>("RectTransform");
  r.Register<InterfaceGroup>("InterfaceGroup");
  r.Register<Panel>("Panel");
  r.Register<Text>("Text");
  // The registered name differs from the class name here: ImageWidget goes by "Image". The other
  // entries use their class name unchanged.
  r.Register<ImageWidget>("Image");
  r.Register<Slider>("Slider");
  r.Register<Button>("Button");
  r.Register<VirtualStick>("VirtualStick");
  r.Register<VirtualButton>("VirtualButton");
  r.Register<TouchControls>("TouchControls");
  r.Register<MinimapMarker>("MinimapMarker");
  r.Register<PanelSwitch>("PanelSwitch");
  r.Register<Minimap>("Minimap");
  r.Register<BackKeyPanels>("BackKeyPanels");
  r.Register<TouchLayout>("TouchLayout");
}

}  // namespace sky
