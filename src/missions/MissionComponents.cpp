#include "missions/MissionComponents.h"

#include "missions/EnemyPoint.h"
#include "missions/LevelManager.h"
#include "missions/SoundManager.h"
#include "missions/enablePrisoner.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterMissionComponents() {
  auto& registry = sky::ComponentRegistry::Global();
  registry.Register<SoundManager>("SoundManager");
  registry.Register<LevelManager>("LevelManager");
  registry.Register<EnemyPoint>("EnemyPoint");
  registry.Register<enablePrisoner>("enablePrisoner");
}

}  // namespace skyswing
