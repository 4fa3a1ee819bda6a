/*
 * Adds four AI component types to the global component registry, each under a string equal to its
 * class name; the function keeps no state of its own.
 */
#include "platform/ai/AiComponents.h"

#include "platform/ai/EnemyAIController.h"
#include "platform/ai/NavMeshAgent.h"
#include "platform/ai/NavMeshSurface.h"
#include "platform/ai/SightSensor.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

void RegisterAiComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Register<NavMeshSurface>("NavMeshSurface");
  registry.Register<NavMeshAgent>("NavMeshAgent");
  registry.Register<SightSensor>("SightSensor");
  registry.Register<EnemyAIController>("EnemyAIController");
}

}  // namespace sky
