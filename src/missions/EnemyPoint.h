#pragma once
// An enemy group: the Health components below the point's object are its members, one of
// them possibly the gang leader. A member reports its death here; the point counts the
// living members and, once none is left and the leader lies dead, puts the interrogation
// marker in front of the leader's body and plays the interrogation effect there.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class Health;

class EnemyPoint : public sky::Component {
 public:
  int spawnCount = 0;                          // members not yet dead; may go below 0
  std::vector<sky::Handle<Health>> myEnemyContainer;

  void DecreaseEnemies(Health* died);

  void OnFirstFrame() override;

  static void Describe(sky::ComponentType<EnemyPoint>& t);

 private:
  void PlaceInterrogationMarker();

  sky::Handle<Health> commander;
};

}  // namespace skyswing
