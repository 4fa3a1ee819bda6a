/*
 * Enters the render layer's component types in the global registry, each under the name that a
 * scene file gives as "type"; a changed string no longer matches files that use the old one.
 */
#include "platform/render/RenderComponents.h"

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/FreeFlyCamera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/StaticBatch.h"

namespace sky {

// No flag is kept here, so calling twice relies on Register accepting a repeated name.
void RegisterRenderComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<Camera>("Camera");
  r.Register<Light>("Light");
  r.Register<RenderSettings>("RenderSettings");
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  r.Register<BlobShadow>("BlobShadow");
  r.Register<LineRenderer>("LineRenderer");
  r.Register<ParticleSystem>("ParticleSystem");
  r.Register<StaticBatch>("StaticBatch");
  r.Register<FreeFlyCamera>("FreeFlyCamera");
}

}  // namespace sky
