/*
 * Lists the group with the scene's Renderer while active; deactivation copes with a Renderer that
 * no longer exists.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {

void SkinnedMeshRenderer::OnActivate() { scene().System<Renderer>().Add(this); }

void SkinnedMeshRenderer::OnDeactivate() {
  if (auto* r = scene().FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace sky
