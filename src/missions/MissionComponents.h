#pragma once
namespace skyswing {
// Registers the missions' components (SoundManager, LevelManager) with the component registry.
void RegisterMissionComponents();
}  // namespace skyswing
