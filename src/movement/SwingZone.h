#pragma once
// Marks a region where the hero may start a swing in mid-air. It sits on an object whose
// collider is a trigger volume; the player entering sets the level manager's swingZone
// flag and leaving clears it. Zones may overlap: leaving either clears the flag.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class SwingZone : public sky::Component {
 public:
  void OnTriggerEnter(sky::Collider& other) override;
  void OnTriggerLeave(sky::Collider& other) override;

  static void Describe(sky::ComponentType<SwingZone>&) {}

 private:
  static void SetFlag(const sky::Collider& other, bool inside);
};

}  // namespace skyswing
