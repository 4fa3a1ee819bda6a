#pragma once
// On the prison guard, beside its Health: the guard's death starts the prisoner search.
// The dialog tells the player, the cage locks become breakable and the prisoner shows on
// the minimap.
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
class Text;
}

namespace skyswing {

class enablePrisoner : public sky::Component {
 public:
  static constexpr const char* kSearchText = "Hurry up!! Find your prisoner friend";

  sky::Handle<sky::SceneObject> Prisoner;
  std::vector<sky::Handle<sky::BoxCollider>> colliders;  // the cage locks' colliders
  sky::Handle<sky::SceneObject> Dialog;
  sky::Handle<sky::Text> diloagText;

  void SetGo();

  static void Describe(sky::ComponentType<enablePrisoner>& t);
};

}  // namespace skyswing
