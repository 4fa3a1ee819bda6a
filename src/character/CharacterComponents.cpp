/*
 * Enters the character component types in the global registry. Each name is a separate string
 * equal to the class name, so renaming a class does not change it.
 */
#include "character/CharacterComponents.h"

#include "character/HeroModel.h"
#include "character/HeroSuit.h"
#include "character/InputHandler.h"
#include "character/StateManager.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterCharacterComponents() {
  auto& registry = sky::ComponentRegistry::Global();
  registry.Register<StateManager>("StateManager");
  registry.Register<InputHandler>("InputHandler");
  registry.Register<HeroModel>("HeroModel");
  registry.Register<HeroSuit>("HeroSuit");
}

}  // namespace skyswing
