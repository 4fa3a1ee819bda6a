/*
 * Keeps the component in the renderer's list while it is active; deactivation accepts a scene
 * without a renderer.
 */
#include "platform/render/BlobShadow.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {

void BlobShadow::OnActivate() { scene().System<Renderer>().Add(this); }

void BlobShadow::OnDeactivate() {
  if (auto* r = scene().FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace sky
