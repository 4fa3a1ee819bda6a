/*
 * Keeps a list of active markers for each scene, so they can be fetched without searching it.
 * Activation adds a marker, deactivation and destruction take it out, and Remove is final, as
 * SwitchOn does nothing after it.
 */
#include "platform/ui/MinimapMarker.h"

#include <algorithm>

#include "platform/scene/Handle.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneSystem.h"

namespace sky {
namespace {

// The scene's active markers; handles, so a marker gone without a deactivation drops out.
class MarkerList : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  std::vector<Handle<MinimapMarker>> markers;
};

// Clears out dead handles along with the given marker.
void Forget(MarkerList& list, const MinimapMarker* marker) {
  std::erase_if(list.markers, [marker](const Handle<MinimapMarker>& h) { return !h || h.get() == marker; });
}

}  // namespace

std::vector<MinimapMarker*> MinimapMarker::Active(Scene& scene) {
  std::vector<MinimapMarker*> out;
  if (auto* list = scene.FindSystem<MarkerList>())
    for (const auto& h : list->markers)
      if (MinimapMarker* m = h.get()) out.push_back(m);
  return out;
}

void MinimapMarker::OnActivate() {
  auto& list = scene().System<MarkerList>();
  // Taken out first, so a marker activated twice is still listed once.
  Forget(list, this);
  list.markers.emplace_back(this);
}

void MinimapMarker::OnDeactivate() {
  if (auto* list = scene().FindSystem<MarkerList>()) Forget(*list, this);
}

// Harmless after an earlier deactivation: Forget then finds nothing to erase.
void MinimapMarker::OnDestroyed() { OnDeactivate(); }

void MinimapMarker::SwitchOn() {
  if (removed_) return;
  switchedOn = true;
}

void MinimapMarker::Remove() {
  if (removed_) return;
  // Set before Destroy, so a repeated call stops at the check above and SwitchOn cannot bring the
  // marker back.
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
