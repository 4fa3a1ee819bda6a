#pragma once
namespace skyswing {
// Registers the fighting components (Health, CombatHandler, WebShot, EffectsManager,
// EnemyModel) with the component registry.
void RegisterCombatComponents();
}  // namespace skyswing
