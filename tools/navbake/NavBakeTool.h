#pragma once
// skyswing-navbake SCENE [--out FILE]: loads a scene as the game does, builds the
// navigation mesh of its NavMeshSurface from the scene's colliders and writes it to the
// surface's `baked` file in content/ (or FILE), with the fingerprint the scene checks at load.
#include <ostream>
#include <string>
#include <vector>

namespace skyswing::tools {

int RunNavBakeTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace skyswing::tools
