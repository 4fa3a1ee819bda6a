#pragma once
// Marks a scene as walkable for its agents and says how its navigation mesh is built;
// the mesh is built from the scene's static colliders on this component's first frame,
// while the level loads.
#include "platform/ai/NavMeshSettings.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class NavMeshSurface : public Component {
 public:
  NavMeshSettings settings;

  void OnFirstFrame() override;

  static void Describe(ComponentType<NavMeshSurface>& t) { t.Field("settings", &NavMeshSurface::settings); }
};

}  // namespace sky
