/*
 * Ends the projectile by whichever comes first, the timer started on the first frame or an enemy
 * entering the trigger. Both ways go through DestroyWeb, which does nothing once the object's
 * removal is pending.
 */
#include "combat/WebShot.h"

#include "character/Statics.h"
#include "combat/IDamageable.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

namespace skyswing {

namespace {
constexpr float kLifetime = 2;  // s
constexpr int kWebDamage = 10;  // health points
}  // namespace

void WebShot::OnFirstFrame() { Invoke("DestroyWeb", kLifetime); }

void WebShot::OnTriggerEnter(sky::Collider& other) {
  if (gameObject().destroyPending()) return;  // already spent on an enemy this step
  sky::SceneObject& struck = other.gameObject();
  if (!struck.CompareTag(Statics::enemy)) return;
  // An enemy without a damage interface loses no health but still uses up the web.
  if (auto* target = struck.GetComponent<IDamageable>()) target->TakeDamage(kWebDamage, transform().position());
  DestroyWeb();
}

void WebShot::DestroyWeb() {
  if (!gameObject().destroyPending()) scene().Destroy(&gameObject());
}

void WebShot::Describe(sky::ComponentType<WebShot>& t) { t.Operation("DestroyWeb", &WebShot::DestroyWeb); }

}  // namespace skyswing
