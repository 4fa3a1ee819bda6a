#pragma once
// A tap control of the start scene that goes straight to the main menu, by its name.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class TaptoPlayScript : public sky::Component {
 public:
  static constexpr const char* kMenuSceneName = "MainMenu";

  void LoadMenuScene();
  static void Describe(sky::ComponentType<TaptoPlayScript>& t);
};

}  // namespace skyswing
