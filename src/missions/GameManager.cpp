#include "missions/GameManager.h"

namespace skyswing {

GameManager& GameManager::Instance() {
  // Never freed: it lives until the application ends, like the settings store.
  if (instance == nullptr) instance = new GameManager();
  return *instance;
}

}  // namespace skyswing
