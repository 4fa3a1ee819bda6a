/*
 * Turns the frame's input flags into animator triggers, and later launches the projectile when the
 * animation calls back. Tick advances the timer and then tries the melee attack before the web
 * shot. Both paths, and ShootWeb itself, go through RotateTowardsTarget, which leaves its result
 * in webTarget for the launch. Init has to run first, because without a StateManager the handlers
 * return at once.
 */
#include "combat/CombatHandler.h"

#include "character/InputHandler.h"
#include "character/StateManager.h"
#include "character/Statics.h"
#include "missions/SoundManager.h"
#include "platform/ai/EnemyAIController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace skyswing {

namespace {
constexpr float kWebShotGate = 0.6f;   // s between two web shots
constexpr float kWebRange = 40;        // m: farther enemies are shot straight ahead
constexpr float kWebSpeed = 25;        // m/s
using CharStates = StateManager::CharStates;
}  // namespace

void CombatHandler::Init() {
  states = GetComponent<StateManager>();
  ih = GetComponent<InputHandler>();
}

void CombatHandler::Tick() {
  attackTimer += sky::Time::deltaTime();
  HandleAttack();
  HandleWebShot();
}

// Unlike the web shot, this has no timer and accepts other grounded states than idle.
void CombatHandler::HandleAttack() {
  if (!states) return;
  if (!states->attackInput || !states->onGround || states->curState == CharStates::onAir) return;
  RotateTowardsTarget();
  if (states->anim) states->anim->SetTrigger(Statics::attack);
}

void CombatHandler::HandleWebShot() {
  if (!states) return;
  if (!states->webInput || !states->onGround || states->curState != CharStates::idle) return;
  // The timer starts at zero, so the first shot also has to wait until more than 0.6 s have been
  // counted.
  if (attackTimer <= kWebShotGate) return;
  RotateTowardsTarget();
  if (states->anim) states->anim->SetTrigger(Statics::webShot);
  attackTimer = 0;
}

// Outside combat, or with no enemy in the scene, this returns early and webTarget keeps its last
// value. On equal distances the enemy found first wins, since the comparison is strict.
void CombatHandler::RotateTowardsTarget() {
  if (!states || !states->onCombat) return;
  const std::vector<sky::EnemyAIController*> enemies = scene().FindComponents<sky::EnemyAIController>();
  sky::Log::Info("Enemies: {}", enemies.size());
  const sky::Vector3 here = transform().position();
  sky::EnemyAIController* nearest = nullptr;
  float best = 0;
  for (sky::EnemyAIController* enemy : enemies) {
    const float distance = sky::Vector3::Distance(enemy->transform().position(), here);
    if (nearest == nullptr || distance < best) {
      nearest = enemy;
      best = distance;
    }
  }
  if (nearest == nullptr) return;
  webTarget = nearest->transform().position() - here;
  // The height is dropped for the turn so that the player stays upright, while webTarget keeps it
  // and the shot can rise or fall.
  transform().SetRotation(sky::Quaternion::LookRotation({webTarget.x, 0, webTarget.z}, sky::Vector3::Up()));
}

void CombatHandler::ShootWeb() {
  // Aims again, since the enemy may have moved between the button press and this point in the
  // animation.
  RotateTowardsTarget();
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEffect(sounds->swingSound);
  if (!ih || ih->webShotPrefab.empty()) return;
  // The player's origin is the fallback launch point when there is no animator or no right-hand
  // bone.
  sky::Vector3 hand = transform().position();
  if (states && states->anim)
    if (sky::Transform* bone = states->anim->GetBoneTransform(sky::HumanBone::RightHand)) hand = bone->position();
  sky::SceneObject* shot = scene().Instantiate(ih->webShotPrefab, hand, sky::Quaternion::Identity());
  if (shot == nullptr) return;
  auto* body = shot->GetComponent<sky::Rigidbody>();
  if (body == nullptr) return;
  body->useGravity = false;
  const sky::Vector3 direction = webTarget.Magnitude() < kWebRange ? webTarget.Normalized() : transform().forward();
  // VelocityChange ignores the body's mass, so the shot gains 25 m/s whatever the template weighs.
  body->AddForce(direction * kWebSpeed, sky::ForceMode::VelocityChange);
}

void CombatHandler::Describe(sky::ComponentType<CombatHandler>& t) {
  t.Field("states", &CombatHandler::states)
      .Field("ih", &CombatHandler::ih)
      .Field("webTarget", &CombatHandler::webTarget)
      .Field("attackTimer", &CombatHandler::attackTimer);
  t.Operation("ShootWeb", &CombatHandler::ShootWeb);
}

}  // namespace skyswing
