#pragma once
namespace skyswing {
// Registers the missions' components (SoundManager) with the component registry.
void RegisterMissionComponents();
}  // namespace skyswing
