#pragma once
// The hub of a gameplay scene, reached through its static Instance: the scene's level
// manager registers there when it is created, replacing the previous scene's. For now it
// carries the swing-zone flag that the swing zones write and the swing logic reads.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class LevelManager : public sky::Component {
 public:
  static inline sky::Handle<LevelManager> Instance;

  bool swingZone = false;  // the player is inside a swing zone

  void OnCreate() override;

  static void Describe(sky::ComponentType<LevelManager>& t);
};

}  // namespace skyswing
