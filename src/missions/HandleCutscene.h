#pragma once
// The prisoner's rescue scene: on every activation it hides what it should, fades the
// minimap out (the minimap stays active), and 1.5 s of game time later shows the rest
// and wins the level.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class HandleCutscene : public sky::Component {
 public:
  static constexpr float kLength = 1.5f;  // s of game time from the start to the level's end

  std::vector<sky::Handle<sky::SceneObject>> toDeactivate;
  std::vector<sky::Handle<sky::SceneObject>> toActivate;
  sky::Handle<sky::SceneObject> minimap;

  void End();
  void OnActivate() override;

  static void Describe(sky::ComponentType<HandleCutscene>& t);
};

}  // namespace skyswing
