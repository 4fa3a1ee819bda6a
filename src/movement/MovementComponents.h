#pragma once
namespace skyswing {
// Registers the movement component and the animation state behaviours
// (AddVelocityASB, ChangeBoolASB, CombatASB).
void RegisterMovementComponents();
}  // namespace skyswing
