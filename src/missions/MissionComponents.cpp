/*
 * Ties the mission component classes to the string names under which the global component registry
 * holds them. It is a single pass with no state of its own.
 */
#include "missions/MissionComponents.h"

#include "combat/Health.h"

#include "missions/DetectTrigger.h"
#include "missions/EnemyPoint.h"
#include "missions/GameTutorial.h"
#include "missions/Girl.h"
#include "missions/HandleCutscene.h"
#include "missions/LevelManager.h"
#include "missions/PauseOnFocusLoss.h"
#include "missions/SoundManager.h"
#include "missions/MissionDialog.h"
#include "missions/Soldier.h"
#include "missions/TutorialControls.h"
#include "missions/enablePrisoner.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterMissionComponents() {
  auto& registry = sky::ComponentRegistry::Global();
  // The string is a key separate from the C++ class name, so renaming a class leaves its
  // registered name unchanged until the string is edited too. The odd lower-case start of
  // enablePrisoner is part of its key.
  registry.Register<SoundManager>("SoundManager");
  registry.Register<LevelManager>("LevelManager");
  registry.Register<EnemyPoint>("EnemyPoint");
  registry.Register<enablePrisoner>("enablePrisoner");
  registry.Register<DetectTrigger>("DetectTrigger");
  registry.Register<HandleCutscene>("HandleCutscene");
  registry.Register<GameTutorial>("GameTutorial");
  registry.Register<Girl>("Girl");
  registry.Register<PauseOnFocusLoss>("PauseOnFocusLoss");
  registry.Register<Soldier>("Soldier");
  registry.Register<TutorialControls>("TutorialControls");
  registry.Register<MissionDialog>("MissionDialog");
}

}  // namespace skyswing
