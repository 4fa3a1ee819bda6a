/*
 * Runs an enemy as a small state machine. OnStep first handles death, a missing target and
 * reactions, then alerting, and last passes the flattened vector to the target to Fight or Chase.
 * mode_ remembers which of the two ran last, so each can clear leftovers when it takes over.
 * hasGoal_ and requestedGoal_ limit path requests, and cooldown_ spaces the attacks.
 */
#include "platform/ai/EnemyAIController.h"

#include "platform/ai/NavMeshAgent.h"
#include "platform/ai/SightSensor.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace sky {

namespace {
constexpr float kAttackFacingLimit = 30;  // degrees: a blow is only started roughly facing the target

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}
}  // namespace

void EnemyAIController::OnFirstFrame() {
  anim_ = GetComponent<Animator>();
  agent_ = GetComponent<NavMeshAgent>();
  if (!sensor) sensor = gameObject().GetComponentInChildren<SightSensor>();
}

// An object without an animator, or whose animator lacks the parameter, counts as alive.
bool EnemyAIController::IsDead(const SceneObject& o) const {
  const auto* a = o.GetComponent<Animator>();
  return a && a->HasParameter(Animator::StringToHash(deadParameter)) && a->GetBool(deadParameter);
}

// The next state is checked too, so a blend into the reaction already interrupts the enemy. Only
// layer 0 is looked at.
bool EnemyAIController::Reacting() const {
  if (!anim_ || reactionState.empty()) return false;
  return anim_->GetCurrentAnimatorStateInfo(0).IsName(reactionState) ||
         anim_->GetNextAnimatorStateInfo(0).IsName(reactionState);
}

void EnemyAIController::OnStep() {
  if (mode_ == Mode::Stopped) return;
  const float dt = Time::deltaTime();
  if (!target_) target_ = scene().FindWithTag(targetTag);
  // Tested before the missing-target return, so an enemy's own death stops it even when no target
  // was found.
  if (IsDead(gameObject()) || (target_ && IsDead(*target_))) return Stop(true);
  if (!target_) return;
  if (Reacting()) {
    Stop(false);
    cooldown_ = attackInterval;
    return;
  }
  // Colliders created with the scene reach the physics world in its first step, which
  // comes after the components' own: a look before that would see through walls.
  const bool physicsReady = stepsTaken_++ > 0;
  if (!alerted_ && physicsReady && sensor && sensor->CanSee(*target_)) Alert();
  if (!alerted_) return UpdateSpeedParameter();
  const Vector3 toTarget = Flat(target_->transform().position() - transform().position());
  // With the defaults, reach ends at 1.2 + 0.35 = 1.55 m; height differences don't count.
  if (toTarget.Magnitude() <= fightingDistance + reachTolerance) Fight(toTarget, dt);
  else Chase(toTarget, dt);
  UpdateSpeedParameter();
}

// Sets the others' flag directly instead of calling their Alert(), so the call doesn't spread in a
// chain. With enemies at 0, 6 and 12 m on a line and a radius of 8, the first rouses the second
// but not the third.
void EnemyAIController::Alert() {
  if (alerted_) return;
  alerted_ = true;
  const Vector3 here = transform().position();
  for (EnemyAIController* other : scene().FindComponents<EnemyAIController>())
    if (other != this && other->targetTag == targetTag && other->mode_ != Mode::Stopped &&
        Vector3::Distance(other->transform().position(), here) <= alertRadius)
      other->alerted_ = true;
}

// Zeroes the speed parameter here because OnStep returns right after Stop and so skips
// UpdateSpeedParameter.
void EnemyAIController::Stop(bool forGood) {
  if (agent_ && agent_->isOnNavMesh()) agent_->ResetPath();
  hasGoal_ = false;
  if (forGood) {
    mode_ = Mode::Stopped;
    if (agent_) agent_->SetEnabled(false);
  }
  if (anim_) anim_->SetFloat(speedParameter, 0);
}

void EnemyAIController::Chase(const Vector3& toTarget, float dt) {
  if (mode_ != Mode::Chase) hasGoal_ = false;
  mode_ = Mode::Chase;
  // Aim short of the target, on the side this enemy comes from, so a gang spreads round it.
  const Vector3 goal = target_->transform().position() - toTarget.Normalized() * fightingDistance;
  // A failed SetDestination leaves hasGoal_ false, so the request is repeated on the next step.
  // Otherwise the goal must drift more than repathDistance from the one last requested.
  if (agent_ && agent_->isOnNavMesh() && (!hasGoal_ || Vector3::Distance(goal, requestedGoal_) > repathDistance)) {
    hasGoal_ = agent_->SetDestination(goal);
    requestedGoal_ = goal;
  }
  if (agent_) {
    const Vector3 heading = Flat(agent_->velocity());
    if (heading.Magnitude() > 0.1f) TurnToward(heading, dt);
  }
}

void EnemyAIController::Fight(const Vector3& toTarget, float dt) {
  if (mode_ != Mode::Fight) {
    if (agent_ && agent_->isOnNavMesh()) agent_->ResetPath();
    hasGoal_ = false;
    // Taking the larger value keeps a longer wait that is still pending: re-entering with 1.1 s
    // left waits 1.1 s, not 0.4 s. The cooldown runs down only while fighting.
    cooldown_ = std::max(cooldown_, firstAttackDelay);
    mode_ = Mode::Fight;
  }
  TurnToward(toTarget, dt);
  cooldown_ -= dt;
  // The cooldown goes on falling while the enemy faces away, so an overdue attack starts on the
  // first step within the angle.
  if (cooldown_ > 0 || Vector3::Angle(Flat(transform().forward()), toTarget) > kAttackFacingLimit) return;
  if (anim_) anim_->SetTrigger(attackTrigger);
  cooldown_ = attackInterval;
}

void EnemyAIController::TurnToward(const Vector3& direction, float dt) {
  if (direction.Magnitude() < 1e-4f) return;
  const Quaternion look = Quaternion::LookRotation(Flat(direction));
  transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), look, turnSpeed * dt));
}

void EnemyAIController::UpdateSpeedParameter() {
  if (anim_ && agent_) anim_->SetFloat(speedParameter, Flat(agent_->velocity()).Magnitude());
}

// Lists the tunable fields only; running state such as mode_, alerted_ and cooldown_ is left out.
void EnemyAIController::Describe(ComponentType<EnemyAIController>& t) {
  t.Field("targetTag", &EnemyAIController::targetTag)
      .Field("fightingDistance", &EnemyAIController::fightingDistance)
      .Field("reachTolerance", &EnemyAIController::reachTolerance)
      .Field("attackInterval", &EnemyAIController::attackInterval)
      .Field("firstAttackDelay", &EnemyAIController::firstAttackDelay)
      .Field("turnSpeed", &EnemyAIController::turnSpeed)
      .Field("repathDistance", &EnemyAIController::repathDistance)
      .Field("alertRadius", &EnemyAIController::alertRadius)
      .Field("attackTrigger", &EnemyAIController::attackTrigger)
      .Field("speedParameter", &EnemyAIController::speedParameter)
      .Field("deadParameter", &EnemyAIController::deadParameter)
      .Field("reactionState", &EnemyAIController::reactionState)
      .Field("sensor", &EnemyAIController::sensor);
}

}  // namespace sky
