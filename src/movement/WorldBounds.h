#pragma once
// The bounds of a gameplay scene, below which the hero cannot fall for ever. Every physics
// step it remembers where the hero last stood on the ground; once the hero is more than
// fallMargin below the scene's lowest ground, it is put back there (or at spawnPoint if it
// never stood anywhere), facing as it was, at rest, and the follow camera is cut to it.
//
// One per gameplay scene, its fields in the scene file (see content/scenes/README.md):
//   {"name": "WorldBounds", "components": [{"type": "WorldBounds", "fields":
//     {"lowestGround": 0, "fallMargin": 20, "spawnPoint": [0, 0, 0]}}]}
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class WorldBounds : public sky::Component {
 public:
  float lowestGround = 0;       // m, the height of the scene's lowest walkable ground
  float fallMargin = 20;        // m below lowestGround at which a falling hero is put back
  sky::Vector3 spawnPoint;      // where the hero goes back to if it never stood on ground
  sky::Handle<sky::SceneObject> player;  // the hero; none: the object tagged "Player"

  bool hasGround() const { return hasGround_; }
  const sky::Vector3& lastGround() const { return lastGround_; }  // where the hero last stood

  void OnStep() override;

  static void Describe(sky::ComponentType<WorldBounds>& t);

 private:
  sky::SceneObject* Hero();
  void PutBack(sky::SceneObject& hero);
  void CutCameraTo(sky::SceneObject& hero);

  bool hasGround_ = false;
  sky::Vector3 lastGround_;
};

}  // namespace skyswing
