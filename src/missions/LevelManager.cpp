#include "missions/LevelManager.h"

namespace skyswing {

void LevelManager::OnCreate() { Instance = this; }

void LevelManager::Describe(sky::ComponentType<LevelManager>& t) { t.Field("swingZone", &LevelManager::swingZone); }

}  // namespace skyswing
