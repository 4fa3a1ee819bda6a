/*
 * Decides whether a character sees a target, keeping nothing between calls. CanSee goes from the
 * cheapest test to the dearest: a target inside the detection sphere is seen at once, with no
 * regard to angle or obstacles. Otherwise the range, the flat view angle and last the physics line
 * cast must all agree.
 */
#include "platform/ai/SightSensor.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {
bool IsPartOf(const SceneObject& o, const SceneObject& root) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}
}  // namespace

float SightSensor::DetectionRadius(const SphereCollider* sphere) const {
  if (sphere == nullptr || !sphere->isActiveAndEnabled()) return 0;
  const Vector3 s = transform().lossyScale();
  // The largest axis scale counts, with its sign dropped: radius 2 under a scale of (1, -3, 2)
  // reaches 6.
  return sphere->radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

bool SightSensor::InDetectionSphere(const SceneObject& target) const {
  // One look-up of the sphere for both its centre and its radius: enemies ask every step.
  const auto* sphere = GetComponent<SphereCollider>();
  if (sphere == nullptr) return false;
  const Vector3 centre = transform().TransformPoint(sphere->center);
  return Vector3::Distance(centre, target.transform().position()) <= DetectionRadius(sphere);
}

bool SightSensor::HasClearLine(const SceneObject& target) const {
  const Vector3 eye = transform().position() + Vector3::Up() * eyeHeight;
  const Vector3 aim = target.transform().position() + Vector3::Up() * targetHeight;
  RaycastHit hit;
  if (!Physics::Linecast(eye, aim, hit, obstacleLayers)) return true;
  const SceneObject& struck = hit.collider->gameObject();
  const Rigidbody* body = hit.collider->attachedRigidbody();
  // The hit may be a child collider of the target, or a collider elsewhere whose rigidbody sits on
  // the target: both count as reaching it.
  return IsPartOf(struck, target) || (body && &body->gameObject() == &target);
}

bool SightSensor::CanSee(const SceneObject& target) const {
  if (InDetectionSphere(target)) return true;
  Vector3 toTarget = target.transform().position() - transform().position();
  // Measured before the height is dropped, so range is a true 3D distance while the angle is
  // horizontal.
  if (toTarget.Magnitude() > range) return false;
  toTarget.y = 0;
  Vector3 facing = transform().forward();
  facing.y = 0;
  // The cone is split around the facing: 120 allows 60 degrees to either side. A target straight
  // above or below has no flat direction, so the angle test is skipped.
  if (toTarget.Magnitude() > 0 && Vector3::Angle(facing, toTarget) > viewAngle / 2) return false;
  return HasClearLine(target);
}

void SightSensor::Describe(ComponentType<SightSensor>& t) {
  t.Field("range", &SightSensor::range)
      .Field("viewAngle", &SightSensor::viewAngle)
      .Field("eyeHeight", &SightSensor::eyeHeight)
      .Field("targetHeight", &SightSensor::targetHeight)
      .Field("obstacleLayers", &SightSensor::obstacleLayers);
}

}  // namespace sky
