#include "camera/Pointer.h"

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {
namespace {
constexpr float kAimBelow = 10;   // metres below the target that the arrow aims at
constexpr float kTurnRate = 5;    // 1/s, share of the remaining angle closed per second
constexpr float kMinLookLength = 1e-4f;  // metres; a shorter look direction has no direction

// The up that keeps the arrow's heading when it looks straight up or down: its current
// forward (or, if that is vertical itself, its up) laid flat.
sky::Vector3 HeadingUp(const sky::Transform& arrow) {
  for (sky::Vector3 v : {arrow.forward(), arrow.up()}) {
    v.y = 0;
    if (v.Magnitude() >= kMinLookLength) return v;
  }
  return sky::Vector3::Forward();
}
}  // namespace

void Pointer::OnCreate() { _instance = this; }

void Pointer::Init() { _instance = this; }

void Pointer::SetTarget(sky::SceneObject* tar) { target = tar; }

void Pointer::OnLateFrame() {
  if (!target) return;
  sky::Transform& arrow = transform();
  sky::Vector3 d = target->transform().position() - arrow.position();
  d.y -= kAimBelow;
  // Only a zero direction (a target exactly that far above) gives nothing to aim along.
  if (d.Magnitude() < kMinLookLength) return;
  // Straight down the world's up says nothing about the roll: pitch over the arrow's heading.
  const sky::Vector3 flat{d.x, 0, d.z};
  const sky::Vector3 up = flat.Magnitude() < kMinLookLength ? HeadingUp(arrow) : sky::Vector3::Up();
  const sky::Quaternion aim = sky::Quaternion::LookRotation(d, up);
  const float factor = sky::Mathf::Clamp01(sky::Time::deltaTime() * kTurnRate);
  arrow.SetRotation(sky::Quaternion::Slerp(arrow.rotation(), aim, factor));
}

void Pointer::Describe(sky::ComponentType<Pointer>& t) {
  t.Field("target", &Pointer::target);
  t.Operation("Init", &Pointer::Init);
  // Scene bindings pass the target's path.
  t.Operation("SetTarget", [](Pointer& p, const sky::OperationArg& a) {
    p.SetTarget(p.scene().Find(a.stringValue));
  });
}

}  // namespace skyswing
