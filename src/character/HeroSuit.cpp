#include "character/HeroSuit.h"

#include "character/HeroModel.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace skyswing {

void HeroSuit::OnActivate() {
  worn_ = false;
  TryWear();
}

// The hero builds its model on its own first frame, which may come after this suit is on.
void HeroSuit::OnFrame() {
  if (!worn_) TryWear();
}

// The model is the first HeroModel below the player object; the suits carry none.
HeroModel* HeroSuit::FindModel() const {
  sky::Transform* player = transform().parent();
  return player ? player->gameObject().GetComponentInChildren<HeroModel>() : nullptr;
}

void HeroSuit::TryWear() {
  HeroModel* model = FindModel();
  if (!model) return;
  model->Wear(suitColor, trimColor, accentColor);
  worn_ = true;
  sky::Log::Info("The hero wears the suit '{}' ({})", suitName, gameObject().name());
}

void HeroSuit::Describe(sky::ComponentType<HeroSuit>& t) {
  t.Field("suitName", &HeroSuit::suitName)
      .Field("suitColor", &HeroSuit::suitColor)
      .Field("trimColor", &HeroSuit::trimColor)
      .Field("accentColor", &HeroSuit::accentColor);
}

}  // namespace skyswing
