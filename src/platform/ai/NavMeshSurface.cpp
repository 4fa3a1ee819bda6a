#include "platform/ai/NavMeshSurface.h"

#include "platform/ai/Navigation.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace sky {

void NavMeshSurface::OnFirstFrame() {
  Navigation& nav = scene().System<Navigation>();
  if (nav.Build(settings)) Log::Info("Navigation mesh built in {:.1f} ms", nav.buildMilliseconds());
}

}  // namespace sky
