/*
 * Registers the light with its scene's renderer while active; without a renderer, removal does
 * nothing.
 */
#include "platform/render/Light.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {

void Light::OnActivate() { scene().System<Renderer>().Add(this); }

void Light::OnDeactivate() {
  if (auto* r = scene().FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace sky
