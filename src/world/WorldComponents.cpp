/*
 * Adds both world builders to the global component registry, each under the type name a scene
 * gives.
 */
#include "world/WorldComponents.h"

#include "platform/scene/TypeInfo.h"
#include "world/CityBuilder.h"
#include "world/IndoorBuilder.h"

namespace skyswing {

void RegisterWorldComponents() {
  auto& r = sky::ComponentRegistry::Global();
  r.Register<CityBuilder>("CityBuilder");
  r.Register<IndoorBuilder>("IndoorBuilder");
}

}  // namespace skyswing
