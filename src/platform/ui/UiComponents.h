#pragma once
namespace sky {
// Registers the interface's components: Canvas, RectTransform, InterfaceGroup, Panel,
// Text, Image, Slider, Button, VirtualStick, VirtualButton, TouchControls,
// MinimapMarker.
void RegisterUiComponents();
}  // namespace sky
