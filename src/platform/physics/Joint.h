#pragma once
// Holds a connected body to an anchor point given in world coordinates. The body keeps
// the distance it has from the anchor when the hold starts (or `distance` when that is
// above 0), so under gravity or a pull it swings like a pendulum; with `rope` set the
// body may come nearer but not go farther. The hold is rebuilt whenever the connected
// body, the anchor or the distance changes.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class Rigidbody;

class Joint : public Component {
 public:
  Handle<Rigidbody> connectedBody;
  Vector3 connectedAnchor;  // world point the body is held to, m
  Vector3 anchor;           // the held point on the body, in the body's local frame, m
  float distance = 0;       // m; 0 takes the distance at the moment the hold starts
  bool rope = false;        // slack allowed below the distance

  // The distance being held (0 while nothing is held).
  float currentLength() const { return heldLength_; }

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;  // also unregisters: children of a destroyed object are not always deactivated first
  static void Describe(ComponentType<Joint>& t);

 private:
  friend class PhysicsWorld;
  float heldLength_ = 0;
};

}  // namespace sky
