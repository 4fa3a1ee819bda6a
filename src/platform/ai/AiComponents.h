#pragma once
namespace sky {
// Registers the AI kit's components: NavMeshSurface, NavMeshAgent, SightSensor, EnemyAIController.
void RegisterAiComponents();
}  // namespace sky
