#include "missions/MissionComponents.h"

#include "missions/SoundManager.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterMissionComponents() { sky::ComponentRegistry::Global().Register<SoundManager>("SoundManager"); }

}  // namespace skyswing
