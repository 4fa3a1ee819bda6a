#pragma once
// Marks a scene as walkable for its agents and says how its navigation mesh is built;
// the mesh is built from the scene's static colliders on this component's first frame,
// while the level loads, unless `baked` names a mesh file baked from the same colliders
// and settings (see NavMeshBake.h), which is loaded instead.
#include <string>

#include "platform/ai/NavMeshSettings.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class NavMeshSurface : public Component {
 public:
  NavMeshSettings settings;
  std::string baked;  // content path of the baked mesh; empty to always build

  void OnFirstFrame() override;

  static void Describe(ComponentType<NavMeshSurface>& t) { t.Field("settings", &NavMeshSurface::settings).Field("baked", &NavMeshSurface::baked); }
};

}  // namespace sky
