#pragma once
// The hub of a gameplay scene, reached through Instance. For now it carries only what the
// fights report to it: the player's health for the health bar, the level check when the
// player has lost, and the interrogation dialogue of a gang leader. Each operation does the
// least that is true of it until the level flow lands: it keeps the value it was told and
// writes a line to the development log.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class Health;

class LevelManager : public sky::Component {
 public:
  float playerHealth = 0;                 // the health bar's value, as last told
  int levelChecks = 0;                    // how many level checks were asked for
  sky::Handle<Health> enemyCommander;     // the gang leader of the last dialogue that named one
  bool dialogueShown = false;

  // The level manager of the loaded scene, or nullptr before one was created.
  static LevelManager* Instance() { return _instance.get(); }

  void UpdatePlayerHealth(int health);
  void OnLevelCheck();
  void ShowDialogue(Health* comander);

  void OnCreate() override;

  static void Describe(sky::ComponentType<LevelManager>& t);

 private:
  static inline sky::Handle<LevelManager> _instance;
};

}  // namespace skyswing
