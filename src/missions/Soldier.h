#pragma once
// A purchasable character's shop record (unlocked, price), kept for content; nothing
// reads it.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class Soldier : public sky::Component {
 public:
  bool unlocked = false;
  int price = 0;  // coins

  static void Describe(sky::ComponentType<Soldier>& t) {
    t.Field("unlocked", &Soldier::unlocked).Field("price", &Soldier::price);
  }
};

}  // namespace skyswing
