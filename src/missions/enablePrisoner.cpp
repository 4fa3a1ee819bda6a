#include "missions/enablePrisoner.h"

#include "platform/core/Log.h"

namespace skyswing {

void enablePrisoner::SetGo() {
  searching = true;
  for (const auto& lock : colliders)
    if (lock) lock->SetEnabled(true);
  sky::Log::Info("Prisoner search started");
}

void enablePrisoner::Describe(sky::ComponentType<enablePrisoner>& t) {
  t.Field("colliders", &enablePrisoner::colliders).Field("searching", &enablePrisoner::searching);
}

}  // namespace skyswing
