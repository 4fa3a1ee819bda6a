#pragma once
// A trigger that opens the level's dialogue without a gang leader when the player walks
// in: the panel keeps its own text and the game is not frozen.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class Girl : public sky::Component {
 public:
  void OnTriggerEnter(sky::Collider& other) override;
  static void Describe(sky::ComponentType<Girl>&) {}
};

}  // namespace skyswing
