#pragma once
// Plays the click of its audio source whenever any button of the scene is clicked,
// those of panels that are hidden when the scene starts included.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class ButtonSounds : public sky::Component {
 public:
  void OnCreate() override;
  static void Describe(sky::ComponentType<ButtonSounds>& t);
};

}  // namespace skyswing
