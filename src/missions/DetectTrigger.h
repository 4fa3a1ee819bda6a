#pragma once
// A cage lock or door. Any strike breaks it: its collider goes off (so later strikes miss
// it) and its opening animation plays; an ordinary lock is removed 1.1 s later, the last
// one frees the prisoner and starts the cut-scene 1.5 s later.
#include "combat/IDamageable.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
class Text;
}

namespace skyswing {

class DetectTrigger : public sky::Component, public IDamageable {
 public:
  static constexpr const char* kFreedText =
      "Well Done! You found your prisoner mate. Hurry up ! take him out of the prison";
  static constexpr float kRemoveDelay = 1.1f;    // s of game time from the strike to an ordinary lock's removal
  static constexpr float kCutsceneDelay = 1.5f;  // s of game time from the last strike to the cut-scene

  sky::Handle<sky::Animator> anim;
  bool isLast = false;
  sky::Handle<sky::SceneObject> prisoner;
  sky::Handle<sky::SceneObject> Dialog;
  sky::Handle<sky::Text> dialogText;
  sky::Handle<sky::SceneObject> cutscene;

  void TakeDamage(int damageAmount, const sky::Vector3& damagePoit) override;
  void Disable();
  void ShowCutscene();

  static void Describe(sky::ComponentType<DetectTrigger>& t);
};

}  // namespace skyswing
