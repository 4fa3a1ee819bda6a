#pragma once
namespace skyswing {
// Registers the combat subsystem's components with the component registry.
void RegisterCombatComponents();
}  // namespace skyswing
