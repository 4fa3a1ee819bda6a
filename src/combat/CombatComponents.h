#pragma once
namespace skyswing {
// Registers the combat subsystem's components (fighting and bystanders) with the component registry.
void RegisterCombatComponents();
}  // namespace skyswing
