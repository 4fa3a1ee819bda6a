/*
 * Asks the scene's Navigation for a mesh on the first frame, and logs only success, since
 * Navigation reports failures itself.
 */
#include "platform/ai/NavMeshSurface.h"

#include "platform/ai/Navigation.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace sky {

void NavMeshSurface::OnFirstFrame() {
  Navigation& nav = scene().System<Navigation>();
  const Status ready = baked.empty() ? nav.Build(settings) : nav.Load(settings, baked);
  if (!ready) return;
  // A refused file falls back to building, so a set path alone proves nothing.
  if (nav.fromBake())
    Log::Info("Navigation mesh loaded from '{}' in {:.1f} ms", baked, nav.buildMilliseconds());
  else
    Log::Info("Navigation mesh built in {:.1f} ms", nav.buildMilliseconds());
}

}  // namespace sky
