/*
 * Enters the front end's component types in the global registry, each under a text name. A new
 * front-end component needs its include and its own line in the function below to be registered
 * with the others.
 */
#include "frontend/FrontendComponents.h"

#include "frontend/AssetsLoadingScript.h"
#include "frontend/BusSelection.h"
#include "frontend/ButtonSounds.h"
#include "frontend/ConsentScript.h"
#include "frontend/ExitDialog.h"
#include "frontend/LevelSelect.h"
#include "frontend/MainMenu.h"
#include "frontend/MenuNavigator.h"
#include "frontend/SettingsPanel.h"
#include "frontend/RatingDialog.h"
#include "frontend/TaptoPlayScript.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

void RegisterFrontendComponents() {
  auto& registry = sky::ComponentRegistry::Global();
  // The names are plain strings equal to the class names, so renaming a class does not change its
  // registered name until the string is edited too.
  registry.Register<ConsentScript>("ConsentScript");
  registry.Register<AssetsLoadingScript>("AssetsLoadingScript");
  registry.Register<TaptoPlayScript>("TaptoPlayScript");
  registry.Register<MainMenu>("MainMenu");
  registry.Register<LevelSelect>("LevelSelect");
  registry.Register<RatingDialog>("RatingDialog");
  registry.Register<ExitDialog>("ExitDialog");
  registry.Register<BusSelection>("BusSelection");
  registry.Register<ButtonSounds>("ButtonSounds");
  registry.Register<MenuNavigator>("MenuNavigator");
  registry.Register<SettingsPanel>("SettingsPanel");
}

}  // namespace skyswing
