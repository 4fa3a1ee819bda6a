#pragma once
// One of the hero's suits, a child of the player object. Switched on (the level manager
// activates the child of the suit chosen in the showroom), it dresses the hero's model in
// its colours: at once when the model exists, otherwise as soon as the hero has built it.
// The suits themselves draw nothing: every suit is a look of the one hero model, so the
// camera, the minimap, the enemies, the swing, combat and health all follow the same hero
// whichever suit is on.
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class HeroModel;

class HeroSuit : public sky::Component {
 public:
  std::string suitName;
  sky::Color suitColor{0.1f, 0.55f, 0.6f};
  sky::Color trimColor{0.15f, 0.15f, 0.18f};
  sky::Color accentColor{0.95f, 0.5f, 0.1f};

  bool worn() const { return worn_; }

  void OnActivate() override;
  void OnFrame() override;

  static void Describe(sky::ComponentType<HeroSuit>& t);

 private:
  HeroModel* FindModel() const;
  void TryWear();

  bool worn_ = false;
};

}  // namespace skyswing
