/*
 * Draws an entry on each activation and keeps its index in random, so that a later click opens the
 * link belonging to the picture on display.
 */
#include "frontend/ExitDialog.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {

void ExitDialog::OnActivate() {
  if (adsArray.empty()) {
    sky::Log::Warning("{}: the exit panel has no entries to show", gameObject().Path());
    return;
  }
  // The result is used directly as an index, so for three entries it must be 0, 1 or 2.
  random = sky::Random::Range(0, static_cast<int>(adsArray.size()));
  if (_adsImage) _adsImage->picture = adsArray[static_cast<size_t>(random)]._image;
}

void ExitDialog::OnAdsButtonClick() {
  // With an empty list random is still 0, and 0 >= 0 stops the click before the array is read.
  if (random < 0 || random >= static_cast<int>(adsArray.size())) return;
  sky::Application::OpenURL(adsArray[static_cast<size_t>(random)]._url);
}

void ExitDialog::Close() { gameObject().SetActive(false); }

void ExitDialog::Describe(sky::ComponentType<ExitDialog>& t) {
  t.Field("_adsImage", &ExitDialog::_adsImage).Field("adsArray", &ExitDialog::adsArray);
  t.Operation("OnAdsButtonClick", &ExitDialog::OnAdsButtonClick).Operation("Close", &ExitDialog::Close);
}

}  // namespace skyswing
