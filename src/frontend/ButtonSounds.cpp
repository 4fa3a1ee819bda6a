/*
 * Walks the scene's roots once, at creation, and adds a click listener to each button found under
 * them; a button created later gets none from here.
 */
#include "frontend/ButtonSounds.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace skyswing {

void ButtonSounds::OnCreate() {
  sky::Handle<sky::AudioSource> click(GetComponent<sky::AudioSource>());
  for (const auto& root : scene().roots()) {
    for (sky::Button* button : root->GetComponentsInChildren<sky::Button>(true)) {
      // The handle is captured by value because the local one is gone by the time of a click.
      button->AddListener([click] {
        if (click) click->PlayOneShot(click->clip);
      });
    }
  }
}

void ButtonSounds::Describe(sky::ComponentType<ButtonSounds>&) {}

}  // namespace skyswing
