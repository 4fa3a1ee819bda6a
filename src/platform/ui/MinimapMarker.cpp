#include "platform/ui/MinimapMarker.h"

#include "platform/scene/Scene.h"

namespace sky {

void MinimapMarker::SwitchOn() {
  if (removed_) return;
  switchedOn = true;
}

void MinimapMarker::Remove() {
  if (removed_) return;
  removed_ = true;
  switchedOn = false;
  scene().Destroy(this);
}

void MinimapMarker::Describe(ComponentType<MinimapMarker>& t) {
  t.Field("switchedOn", &MinimapMarker::switchedOn)
      .Field("color", &MinimapMarker::color)
      .Field("size", &MinimapMarker::size);
  t.Operation("SwitchOn", &MinimapMarker::SwitchOn).Operation("Remove", &MinimapMarker::Remove);
}

}  // namespace sky
