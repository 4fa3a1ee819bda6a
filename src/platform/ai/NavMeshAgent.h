#pragma once
// A character that walks on the navigation mesh. While it is enabled (and its object is
// active) it is one agent of the scene's crowd: given a destination, the crowd finds the
// path, steers it round walls and the other agents, and puts its object where it stands
// after every physics step. Disabled, it does not move at all, so a character can be held
// still until the game lets it go.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class Navigation;

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;         // m/s at most
  float acceleration = 10;    // m/s²
  float radius = 0.35f;       // m kept from other agents
  float height = 1.8f;        // m

  // Walks to the point of the mesh nearest to `target`; false when the agent is not on
  // the mesh or the target is nowhere near it.
  bool SetDestination(const Vector3& target);
  void ResetPath();  // stops where it is
  bool hasPath() const { return hasPath_; }
  const Vector3& destination() const { return destination_; }
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  Vector3 velocity() const;  // m/s, zero while not on the mesh
  int crowdIndex() const { return crowdIndex_; }

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

  static void Describe(ComponentType<NavMeshAgent>& t);

 private:
  friend class Navigation;
  Navigation* navigation() const;
  void Leave();

  int crowdIndex_ = -1;
  bool hasPath_ = false;
  Vector3 destination_;
};

}  // namespace sky
