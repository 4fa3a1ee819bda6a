/*
 * Puts the camera's component types into the global registry, each under a string equal to its
 * class name, in a single call.
 */
#include "camera/CameraComponents.h"

#include "camera/CameraManager.h"
#include "camera/Pointer.h"
#include "camera/PointerOnMinimap.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterCameraComponents() {
  auto& registry = sky::ComponentRegistry::Global();
  registry.Register<CameraManager>("CameraManager");
  registry.Register<Pointer>("Pointer");
  registry.Register<PointerOnMinimap>("PointerOnMinimap");
}

}  // namespace skyswing
