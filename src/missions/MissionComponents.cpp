#include "missions/MissionComponents.h"

#include "missions/LevelManager.h"
#include "missions/SoundManager.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterMissionComponents() {
  sky::ComponentRegistry::Global().Register<SoundManager>("SoundManager");
  sky::ComponentRegistry::Global().Register<LevelManager>("LevelManager");
}

}  // namespace skyswing
