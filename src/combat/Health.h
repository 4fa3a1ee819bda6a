#pragma once
// The health of the player and of every enemy. It takes damage (hit reaction, punch
// sound, hit effect, the player's health bar), runs death once, and 4 s later ends the
// level as lost (player) or removes the body (ordinary enemy; a gang leader stays to be
// interrogated). It also carries the melee strike that attack animations call by name
// (HitBox), the hit event that kicks the camera, and an enemy's reactions to the player
// inside its trigger volumes: turning toward the player and opening a leader's dialogue.
#include <functional>
#include <map>
#include <string>

#include "combat/IDamageable.h"
#include "platform/animation/Animator.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class EnemyPoint;

class Health : public sky::Component, public IDamageable {
 public:
  enum class CharType : int { Player = 0, Enemy = 1 };

  // A landed strike's camera kick, by its size.
  using Hit = std::function<void(float offset)>;

  // The static hit event: its handlers hear the size of each landed strike's camera kick.
  using HitEvent = sky::Event<float>;

  int startingHealth = 0;
  int currentHealth = 0;
  bool isDead = false;
  bool commander = false;    // the gang leader of its group
  bool interogated = false;  // its dialogue has been opened (at most once)
  bool isPolice = false;     // its death starts the prisoner search
  std::string commanderText;
  sky::Handle<EnemyPoint> spwaner;
  sky::LayerMask targetLayer{0};  // what this character's HitBox strikes
  static HitEvent OnHit;
  sky::Handle<sky::Animator> anim;
  sky::Handle<sky::SphereCollider> detectCollider;
  CharType charType = CharType::Player;

  void TakeDamage(int damageAmount, const sky::Vector3& damagePoint) override;
  void Death();
  void CheckPlayerDeath();
  void HitBox();
  void EnableNavMesh();

  void OnFirstFrame() override;
  void OnTriggerEnter(sky::Collider& other) override;
  void OnTriggerStay(sky::Collider& other) override;

  static void Describe(sky::ComponentType<Health>& t);

 private:
  void TurnTowardPlayer(const sky::SceneObject& player, float factor);
  bool MayBeInterrogated() const;
  void DeathOfCommander();
};

}  // namespace skyswing

template <>
struct sky::EnumNames<skyswing::Health::CharType> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"Player", "Enemy"};
};
