#include "movement/WorldBounds.h"

#include "camera/CameraManager.h"
#include "character/StateManager.h"
#include "character/Statics.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {
namespace {

// onGround keeps its last value while a jump or a swing is under way (the ground is not
// sensed then), so those count as off the ground.
bool StandsOnGround(const StateManager& s) {
  return s.onGround && !s.jumping && !s.swinging && s.curState != StateManager::CharStates::hold;
}

}  // namespace

sky::SceneObject* WorldBounds::Hero() {
  if (!player) player = scene().FindWithTag(Statics::player);
  return player.get();
}

void WorldBounds::OnStep() {
  sky::SceneObject* hero = Hero();
  if (!hero || !hero->activeInHierarchy()) return;
  const sky::Vector3 at = hero->transform().position();
  const StateManager* states = hero->GetComponent<StateManager>();
  if (states && StandsOnGround(*states) && at.y >= lowestGround - fallMargin) {
    lastGround_ = at;
    hasGround_ = true;
  }
  if (at.y < lowestGround - fallMargin) PutBack(*hero);
}

void WorldBounds::PutBack(sky::SceneObject& hero) {
  const sky::Vector3 fell = hero.transform().position();
  const sky::Vector3 back = hasGround_ ? lastGround_ : spawnPoint;
  hero.transform().SetPosition(back);  // the rotation stays: the hero faces as it was
  if (auto* body = hero.GetComponent<sky::Rigidbody>()) {
    body->velocity = sky::Vector3::Zero();
    body->angularVelocity = sky::Vector3::Zero();
  }
  // Coming back is not a landing from the height it fell.
  if (auto* states = hero.GetComponent<StateManager>()) states->airTime = 0;
  CutCameraTo(hero);
  sky::Log::Info("WorldBounds: the hero fell to y {:.1f}, below the scene's bounds; put back at ({:.2f}, {:.2f}, {:.2f})",
                 fell.y, back.x, back.y, back.z);
}

void WorldBounds::CutCameraTo(sky::SceneObject& hero) {
  CameraManager* camera = CameraManager::singelton.get();
  if (!camera || camera->target.get() != &hero) return;
  camera->targetPosition = hero.transform().position() + camera->targetPosOffset;
  camera->transform().SetPosition(camera->targetPosition);
}

void WorldBounds::Describe(sky::ComponentType<WorldBounds>& t) {
  t.Field("lowestGround", &WorldBounds::lowestGround)
      .Field("fallMargin", &WorldBounds::fallMargin)
      .Field("spawnPoint", &WorldBounds::spawnPoint)
      .Field("player", &WorldBounds::player);
}

}  // namespace skyswing
