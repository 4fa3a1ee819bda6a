/*
 * Places two empty children on the first frame, casts a line between them on physics steps and
 * turns the bystander whenever that line is blocked. A collision leads to Die, which sets isdead;
 * from then on both the probe and further collisions are ignored while the body waits for its
 * removal.
 */
#include "combat/PopulationScript.h"

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

namespace skyswing {

using sky::Vector3;

void PopulationScript::OnFirstFrame() {
  const Vector3 origin = transform().position();
  const Vector3 up = Vector3::Up() * kProbeHeight;
  startpoint = MakeProbePoint("ProbeStart", origin + up);
  // A bystander at (2, 0, 5) facing +z gets its probe from (2, 1, 5) to (2, 1, 6).
  endpoint = MakeProbePoint("ProbeEnd", origin + transform().forward() * kProbeLength + up);
  myanimator = GetComponent<sky::Animator>();
}

// An empty child made at a world position and kept there relative to the bystander, so
// the probe turns and walks with it.
sky::SceneObject* PopulationScript::MakeProbePoint(const char* name, const Vector3& worldPosition) {
  sky::SceneObject* point = scene().CreateObject(name);
  point->transform().SetPosition(worldPosition);
  point->transform().SetParent(&transform(), true);
  return point;
}

void PopulationScript::OnStep() {
  if (isdead || !startpoint || !endpoint) return;
  if (!sky::Physics::Linecast(startpoint->transform().position(), endpoint->transform().position(), hit)) return;
  // Only the yaw changes: a heading of 30 becomes 120, and 210 if the turned probe is still
  // blocked on the next step.
  const Vector3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, e.y + kTurnDegrees, e.z});
}

void PopulationScript::OnCollisionEnter(const sky::Collision&) {
  if (isdead) return;
  Die();
}

void PopulationScript::Die() {
  if (myanimator)
    myanimator->Play(kDeathState);
  else
    sky::Log::Info("Bystander '{}' has no animator to play death", gameObject().Path());
  // The delayed removal leaves the object in the scene for the length of the death animation, so
  // the flag and the disabled box below are what end its part in the game at once.
  scene().Destroy(&gameObject(), kRemoveAfterSeconds);
  isdead = true;
  if (auto* box = GetComponent<sky::BoxCollider>()) box->SetEnabled(false);
}

void PopulationScript::Describe(sky::ComponentType<PopulationScript>& t) {
  t.Field("startpoint", &PopulationScript::startpoint)
      .Field("endpoint", &PopulationScript::endpoint)
      .Field("myanimator", &PopulationScript::myanimator)
      .Field("isdead", &PopulationScript::isdead);
}

}  // namespace skyswing
