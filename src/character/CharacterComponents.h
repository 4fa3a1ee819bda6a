#pragma once
namespace skyswing {
// Registers the hero's character components: StateManager, InputHandler, HeroModel.
void RegisterCharacterComponents();
}  // namespace skyswing
