/*
 * Binds the movement components and animation state behaviours to the names under which the global
 * registries hold them. Components go to one registry and behaviours to another.
 */
#include "movement/MovementComponents.h"

#include "movement/AddVelocityASB.h"
#include "movement/ChangeBoolASB.h"
#include "movement/CombatASB.h"
#include "movement/HandleMovement_PLayer.h"
#include "movement/SwingZone.h"
#include "movement/WorldBounds.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterMovementComponents() {
  sky::ComponentRegistry::Global().Register<HandleMovement_PLayer>("HandleMovement_PLayer");
  sky::ComponentRegistry::Global().Register<SwingZone>("SwingZone");
  sky::BehaviourRegistry::Global().Register<AddVelocityASB>("AddVelocityASB");
  sky::BehaviourRegistry::Global().Register<ChangeBoolASB>("ChangeBoolASB");
  sky::BehaviourRegistry::Global().Register<CombatASB>("CombatASB");
  // Scene files pick the component by this string, as in "type": "WorldBounds", so changing it
  // breaks them.
  sky::ComponentRegistry::Global().Register<WorldBounds>("WorldBounds");
}

}  // namespace skyswing
