#pragma once
// The hub of a gameplay scene, reached through its static Instance: the scene's level
// manager registers there when it is created, replacing the previous scene's. For now it
// carries the swing-zone flag that the swing zones write and the swing logic reads, and
// what the fights report to it: the player's health for the health bar, the level check
// when the player has lost, and the interrogation dialogue of a gang leader. Those three do
// the least that is true of them until the level flow lands: they keep what they were told
// and write a line to the development log.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class Health;

class LevelManager : public sky::Component {
 public:
  static inline sky::Handle<LevelManager> Instance;

  bool swingZone = false;              // the player is inside a swing zone
  float playerHealth = 0;              // the health bar's value, as last told
  int levelChecks = 0;                 // how many level checks were asked for
  sky::Handle<Health> enemyCommander;  // the gang leader of the last dialogue that named one
  bool dialogueShown = false;

  void UpdatePlayerHealth(int health);
  void OnLevelCheck();
  void ShowDialogue(Health* comander);

  void OnCreate() override;

  static void Describe(sky::ComponentType<LevelManager>& t);
};

}  // namespace skyswing
