#include "combat/CombatComponents.h"

#include "combat/BystanderCrowd.h"
#include "combat/BystanderModel.h"
#include "combat/PopulationScript.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterCombatComponents() {
  auto& registry = sky::ComponentRegistry::Global();
  registry.Register<PopulationScript>("PopulationScript");
  registry.Register<BystanderModel>("BystanderModel");
  registry.Register<BystanderCrowd>("BystanderCrowd");
}

}  // namespace skyswing
