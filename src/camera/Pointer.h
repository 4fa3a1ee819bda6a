#pragma once
// Turns the arrow it sits on toward the level's current objective, smoothly, aiming a
// little below the target so the arrow always tilts down.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class Pointer : public sky::Component {
 public:
  sky::Handle<sky::SceneObject> target;

  static Pointer* Instance() { return _instance.get(); }
  void Init();
  void SetTarget(sky::SceneObject* tar);

  void OnCreate() override;
  void OnLateFrame() override;

  static void Describe(sky::ComponentType<Pointer>& t);

 private:
  static inline sky::Handle<Pointer> _instance;
};

}  // namespace skyswing
