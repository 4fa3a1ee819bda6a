#pragma once
namespace skyswing {
// Registers the missions' components with the component registry.
void RegisterMissionComponents();
}  // namespace skyswing
