/*
 * Ties each combat component class to the name that content files give as its "type". The strings
 * are therefore part of the file format: renaming a class is harmless, but changing its string
 * breaks the scenes and templates that use it.
 */
#include "combat/CombatComponents.h"

#include "combat/BystanderCrowd.h"
#include "combat/CityCrowd.h"
#include "combat/BystanderModel.h"
#include "combat/CombatHandler.h"
#include "combat/EffectsManager.h"
#include "combat/EnemyModel.h"
#include "combat/Health.h"
#include "combat/HitVibration.h"
#include "combat/PopulationScript.h"
#include "combat/WebShot.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

// A new component needs a line here before content can create it by name.
void RegisterCombatComponents() {
  auto& registry = sky::ComponentRegistry::Global();
  registry.Register<Health>("Health");
  registry.Register<CombatHandler>("CombatHandler");
  registry.Register<WebShot>("WebShot");
  registry.Register<EffectsManager>("EffectsManager");
  registry.Register<EnemyModel>("EnemyModel");
  registry.Register<PopulationScript>("PopulationScript");
  registry.Register<BystanderModel>("BystanderModel");
  registry.Register<BystanderCrowd>("BystanderCrowd");
  registry.Register<CityCrowd>("CityCrowd");
  registry.Register<HitVibration>("HitVibration");
}

}  // namespace skyswing
