#pragma once
// The web projectile: it flies freely, damages the first object tagged "Enemy" that
// enters its trigger volume and disappears with it, or after 2 s. Anything else it
// touches is passed through.
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class WebShot : public sky::Component {
 public:
  void DestroyWeb();

  void OnFirstFrame() override;
  void OnTriggerEnter(sky::Collider& other) override;

  static void Describe(sky::ComponentType<WebShot>& t);
};

}  // namespace skyswing
