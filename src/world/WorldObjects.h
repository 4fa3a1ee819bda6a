#pragma once
// Scene objects that world builders make: static colliders on a named layer and named
// spots (empty objects whose position level content is placed at).
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {

struct CityBox;

class WorldObjects {
 public:
  // Layer names of content/project.json the builders use.
  static constexpr const char* kGroundLayer = "Ground";     // streets, pavements, floors: walkable
  static constexpr const char* kObstacleLayer = "Obstical"; // walls and solid props: stop the hero, tops walkable

  static sky::SceneObject* Group(sky::SceneObject& parent, const std::string& name);
  static sky::SceneObject* Box(sky::SceneObject& parent, const std::string& name, const CityBox& box,
                               const char* layer);
  // A box turned by yaw degrees about its centre.
  static sky::SceneObject* Box(sky::SceneObject& parent, const std::string& name, const sky::Vector3& centre,
                               const sky::Vector3& size, float yaw, const char* layer);
  static sky::SceneObject* Spot(sky::SceneObject& parent, const std::string& name, const sky::Vector3& position);
};

}  // namespace skyswing
