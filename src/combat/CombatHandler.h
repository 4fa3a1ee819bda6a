#pragma once
// The player's attacks: the attack and web buttons become animator triggers, the player
// faces the nearest enemy while in combat, and the web-shot animation launches a web
// projectile from the right hand (ShootWeb, called by name from the animation). The input
// handler adds it, initialises it and ticks it every frame while the player lives.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class StateManager;
class InputHandler;

class CombatHandler : public sky::Component {
 public:
  sky::Handle<StateManager> states;
  sky::Handle<InputHandler> ih;
  sky::Vector3 webTarget;   // from the player to the enemy chosen last; zero until the first choice
  float attackTimer = 0;    // s since the last web shot was triggered

  void Init();
  void Tick();
  void HandleAttack();
  void HandleWebShot();
  void RotateTowardsTarget();
  void ShootWeb();

  static void Describe(sky::ComponentType<CombatHandler>& t);
};

}  // namespace skyswing
