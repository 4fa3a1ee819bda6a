#pragma once
// A dot on the minimap for the object it is on (a character, a goal). A marker can start
// hidden (switchedOn false) and be switched on later; Remove takes it off the map at once
// (the component itself goes at the end of the frame) and it never comes back.
//
//   if (auto* marker = character.GetComponent<sky::MinimapMarker>()) marker->Remove();
//   prisoner.GetComponent<sky::MinimapMarker>()->SwitchOn();
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class MinimapMarker : public Component {
 public:
  bool switchedOn = true;
  Color color = Color(1.0f, 0.85f, 0.2f, 1.0f);
  float size = 22;  // dot diameter in reference pixels (1080 high)

  void SwitchOn();
  void Remove();

  bool removed() const { return removed_; }
  // Drawn on the minimap this frame: switched on, not removed, on an active object.
  bool shown() const { return switchedOn && !removed_ && isActiveAndEnabled(); }

  // The markers on active objects of the scene, kept as they activate, without a walk
  // over the scene.
  static std::vector<MinimapMarker*> Active(Scene& scene);

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;
  static void Describe(ComponentType<MinimapMarker>& t);

 private:
  bool removed_ = false;
};

}  // namespace sky
