/*
 * Enrols a mesh renderer with the scene's Renderer while it is active and passes its shape changes
 * on.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {

void MeshRenderer::Describe(ComponentType<MeshRenderer>& t) {
  t.Field("primitive", &MeshRenderer::primitive).Field("mesh", &MeshRenderer::mesh).Field("material", &MeshRenderer::material);
}

void OnMeshShapeWritten(MeshRenderer& r) {
  // Before registration there is nobody to tell, so the write just stands.
  if (r.renderer_) r.renderer_->ShapeChanged(&r);
}

void MeshRenderer::OnActivate() { scene().System<Renderer>().Add(this); }

void MeshRenderer::OnDeactivate() {
  if (auto* r = scene().FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace sky
