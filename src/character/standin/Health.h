#pragma once
// Stand-in for the health component that combat brings: only the death flag that the
// input handler watches. Replaced by the real component when it lands.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class Health : public sky::Component {
 public:
  bool isDead = false;

  static void Describe(sky::ComponentType<Health>& t) { t.Field("isDead", &Health::isDead); }
};

}  // namespace skyswing
