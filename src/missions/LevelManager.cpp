#include "missions/LevelManager.h"

#include "combat/Health.h"
#include "missions/GameManager.h"
#include "platform/core/Log.h"

namespace skyswing {

void LevelManager::OnCreate() { Instance = this; }

void LevelManager::UpdatePlayerHealth(int health) { playerHealth = static_cast<float>(health); }

void LevelManager::OnLevelCheck() {
  ++levelChecks;
  sky::Log::Info("Level check: status '{}'", GameManager::Instance().GameStatus);
}

void LevelManager::ShowDialogue(Health* comander) {
  dialogueShown = true;
  enemyCommander = comander;
  if (comander) sky::Log::Info("Dialogue: {}", comander->commanderText);
}

void LevelManager::Describe(sky::ComponentType<LevelManager>& t) {
  t.Field("swingZone", &LevelManager::swingZone)
      .Field("playerHealth", &LevelManager::playerHealth)
      .Field("levelChecks", &LevelManager::levelChecks)
      .Field("enemyCommander", &LevelManager::enemyCommander)
      .Field("dialogueShown", &LevelManager::dialogueShown);
}

}  // namespace skyswing
