#pragma once
// The one damage interface: everything that can be hurt implements it, everything that
// hurts calls it with an amount of health points and the world point where it lands.
// Callers look it up on the struck collider's own scene object only.
#include "platform/core/Math.h"

namespace skyswing {

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual void TakeDamage(int damageAmount, const sky::Vector3& damagePoit) = 0;
};

}  // namespace skyswing
