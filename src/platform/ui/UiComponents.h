#pragma once
namespace sky {
// Registers the interface's components: Canvas, RectTransform, InterfaceGroup, Panel,
// Text, Image, Slider, Button, VirtualStick, VirtualButton, TouchControls,
// MinimapMarker, Minimap.
void RegisterUiComponents();
}  // namespace sky
