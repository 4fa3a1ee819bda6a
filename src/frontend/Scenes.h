#pragma once
// The order of the build's scene list (content/scenes/build.json). Scene changes go by
// build index or by name; the indices they use are these.
namespace skyswing {

enum class Scenes {
  Tap_to_play = 0,
  MainMenu = 1,
  BusSelection = 2,
  LevelSelect = 3,
  GamePlay = 4,
};

}  // namespace skyswing
