#pragma once
// An enemy's mind, run every physics step. It waits until its sight sensor sees the
// target (the first object tagged targetTag), then hunts it for good: it walks to a
// point fightingDistance short of the target on the navigation mesh, and once within
// reach it stops, turns to face the target and sets the attack trigger every
// attackInterval seconds (the attack animation's own event lands the blow). While the
// animator plays reactionState it is interrupted: it stands and the next attack waits a
// full interval. It stops for good when its own animator or the target's says deadParameter.
// The moment it first sees the target it calls the others within alertRadius, who hunt too.
//
// It talks to the rest only through the animator's parameters, the navigation agent and
// the sensor, so any character made of those can use it.
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class Animator;
class NavMeshAgent;
class SightSensor;

class EnemyAIController : public Component {
 public:
  enum class Mode : int { Idle = 0, Chase = 1, Fight = 2, Stopped = 3 };

  std::string targetTag = "Player";
  float fightingDistance = 1.2f;  // m between the two origins, on the ground plane
  float reachTolerance = 0.35f;   // m beyond fightingDistance that still counts as in reach
  float attackInterval = 1.5f;    // s between two attacks
  float firstAttackDelay = 0.4f;  // s from coming into reach to the first attack
  float turnSpeed = 540;          // degrees per second
  float repathDistance = 0.5f;    // m the target may move before the path is asked again
  float alertRadius = 8;          // m within which the others join the hunt
  std::string attackTrigger = "attack";
  std::string speedParameter = "speed";  // float: the agent's ground speed, m/s
  std::string deadParameter = "isDead";  // bool, on both animators
  std::string reactionState = "HitReaction";
  Handle<SightSensor> sensor;  // found on the object or below it when not set

  Mode mode() const { return mode_; }
  bool alerted() const { return alerted_; }
  void Alert();  // hunts from now on, and calls the others within alertRadius
  SceneObject* target() const { return target_.get(); }

  void OnFirstFrame() override;
  void OnStep() override;

  static void Describe(ComponentType<EnemyAIController>& t);

 private:
  bool IsDead(const SceneObject& o) const;
  bool Reacting() const;
  void Stop(bool forGood);
  void Chase(const Vector3& toTarget, float dt);
  void Fight(const Vector3& toTarget, float dt);
  void TurnToward(const Vector3& direction, float dt);
  void UpdateSpeedParameter();

  Handle<Animator> anim_;
  Handle<NavMeshAgent> agent_;
  Handle<SceneObject> target_;
  Mode mode_ = Mode::Idle;
  bool alerted_ = false;
  float cooldown_ = 0;
  Vector3 requestedGoal_;
  bool hasGoal_ = false;
  int stepsTaken_ = 0;
};

}  // namespace sky

template <>
struct sky::EnumNames<sky::EnemyAIController::Mode> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"Idle", "Chase", "Fight", "Stopped"};
};
