#pragma once
// A gang's place in a level: the point's object carries a sphere trigger (the approach
// zone) and the gang's members below it. Walking in tells the player what to do, once;
// when every member has died the player is told to interrogate the leader and, if the
// leader is dead, a trigger marker is placed in front of its body.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class Health;

class EnemyPoint : public sky::Component {
 public:
  static constexpr const char* kApproachText = "Take Down The Gang Leader \n and Interogate Him For further clues";
  static constexpr const char* kClearedText = "Go ahead \n interogate the gang leader";

  int spawnCount = 0;  // members not yet dead; may go below 0
  std::vector<sky::Handle<Health>> myEnemyContainer;

  void DecreaseEnemies(Health* died);
  Health* Commander() const;

  void OnFirstFrame() override;
  void OnTriggerEnter(sky::Collider& other) override;

  static void Describe(sky::ComponentType<EnemyPoint>& t);

 private:
  void PlaceInterrogationMarker(Health& leader);

  sky::Handle<Health> commander;
};

}  // namespace skyswing
