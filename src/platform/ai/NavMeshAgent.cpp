/*
 * Ties a component's life to the scene's crowd: activation stores a crowd index, and leaving gives
 * it up. Requests go on to Navigation only while that index is not negative.
 */
#include "platform/ai/NavMeshAgent.h"

#include "platform/ai/Navigation.h"
#include "platform/scene/Scene.h"

namespace sky {

Navigation* NavMeshAgent::navigation() const { return scene().FindSystem<Navigation>(); }

void NavMeshAgent::OnActivate() { crowdIndex_ = scene().System<Navigation>().AddAgent(*this); }

void NavMeshAgent::OnDeactivate() { Leave(); }

void NavMeshAgent::OnDestroyed() { Leave(); }

void NavMeshAgent::Leave() {
  // The index must still be set here, since RemoveAgent uses it to free the crowd slot. Running
  // again on destruction is harmless, because a negative index skips that step.
  if (Navigation* nav = navigation()) nav->RemoveAgent(*this);
  crowdIndex_ = -1;
  hasPath_ = false;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  Navigation* nav = navigation();
  if (nav == nullptr || crowdIndex_ < 0 || !nav->SetTarget(*this, target)) return false;
  // Set once the crowd accepts the request; the route itself is worked out in later crowd updates.
  hasPath_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  if (Navigation* nav = navigation(); nav && crowdIndex_ >= 0) nav->ClearTarget(*this);
  hasPath_ = false;
}

Vector3 NavMeshAgent::velocity() const {
  const Navigation* nav = navigation();
  return nav && crowdIndex_ >= 0 ? nav->AgentVelocity(*this) : Vector3::Zero();
}

void NavMeshAgent::Describe(ComponentType<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height);
}

}  // namespace sky
