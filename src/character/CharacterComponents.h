#pragma once
namespace skyswing {
// Registers the hero's character components: StateManager, InputHandler, HeroModel, and
// the stand-ins for the combat components (Health, CombatHandler) until combat lands.
void RegisterCharacterComponents();
}  // namespace skyswing
