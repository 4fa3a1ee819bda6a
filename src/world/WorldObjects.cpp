/*
 * Makes child objects in the parent's own scene for world builders. Both Box overloads end in the
 * corner-based one, which places the object at the box's centre and sizes the collider to its full
 * extents. Groups and spots get no collider.
 */
#include "world/WorldObjects.h"

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "world/CityPlan.h"

namespace skyswing {

sky::SceneObject* WorldObjects::Group(sky::SceneObject& parent, const std::string& name) {
  return parent.scene().CreateObject(name, &parent);
}

sky::SceneObject* WorldObjects::Box(sky::SceneObject& parent, const std::string& name, const CityBox& box,
                                    const char* layer) {
  sky::SceneObject* o = parent.scene().CreateObject(name, &parent);
  // A negative lookup result becomes layer 0.
  o->SetLayer(std::max(0, sky::Layers::NameToLayer(layer)));
  o->transform().SetPosition(box.centre());
  o->AddComponent<sky::BoxCollider>()->size = box.size();
  return o;
}

sky::SceneObject* WorldObjects::Box(sky::SceneObject& parent, const std::string& name, const sky::Vector3& centre,
                                    const sky::Vector3& size, float yaw, const char* layer) {
  // The object sits at the centre, so the rotation below turns the box about its middle.
  sky::SceneObject* o = Box(parent, name, CityBox{centre - size * 0.5f, centre + size * 0.5f}, layer);
  o->transform().SetRotation(sky::Quaternion::Euler(0, yaw, 0));
  return o;
}

sky::SceneObject* WorldObjects::Spot(sky::SceneObject& parent, const std::string& name, const sky::Vector3& position) {
  sky::SceneObject* o = parent.scene().CreateObject(name, &parent);
  o->transform().SetPosition(position);
  return o;
}

}  // namespace skyswing
