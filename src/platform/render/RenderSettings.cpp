/*
 * Keeps the component listed with its scene's Renderer while active; deactivation copes with
 * finding no Renderer.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {

void RenderSettings::OnActivate() { scene().System<Renderer>().Add(this); }

void RenderSettings::OnDeactivate() {
  if (auto* r = scene().FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace sky
