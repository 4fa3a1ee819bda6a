#pragma once
namespace skyswing {
// Registers the camera's components (CameraManager, Pointer, PointerOnMinimap) with the
// component registry.
void RegisterCameraComponents();
}  // namespace skyswing
