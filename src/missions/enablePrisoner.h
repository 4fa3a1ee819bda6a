#pragma once
// On the guard whose death starts the prisoner search. For now the search opens the cage
// locks' colliders so that strikes reach them; the dialog and the prisoner's marker come
// with the rest of the prisoner mission.
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class enablePrisoner : public sky::Component {
 public:
  std::vector<sky::Handle<sky::BoxCollider>> colliders;  // the cage locks, off until the search
  bool searching = false;

  void SetGo();

  static void Describe(sky::ComponentType<enablePrisoner>& t);
};

}  // namespace skyswing
