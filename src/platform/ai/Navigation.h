#pragma once
// The navigation of one scene: the Detour mesh built from the scene's static colliders,
// a query object for paths and nearest points, and the crowd that steers every enabled
// navigation agent at once. Created on first use with scene.System<Navigation>().
//
// The mesh is built when a NavMeshSurface asks on its first frame (with its settings), or
// else when the first agent needs it (with the default settings). Each physics step,
// after the physics world's own step, the crowd moves its agents and each agent's object
// is put where its agent stands.
#include <memory>
#include <string>
#include <vector>

#include "platform/ai/NavMeshBuilder.h"
#include "platform/ai/NavMeshSettings.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneSystem.h"

class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace sky {

class NavMeshAgent;

class Navigation : public SceneSystem {
 public:
  static constexpr int kMaxAgents = 128;

  explicit Navigation(Scene& scene);
  ~Navigation() override;

  // Builds (or rebuilds) the mesh from the scene's colliders now. Agents already in the
  // crowd are placed again on the new mesh.
  Status Build(const NavMeshSettings& settings);
  // Takes the mesh baked in `bakedFile` (a content path) when it was baked from this
  // scene's colliders with these settings; otherwise logs why it was refused and builds.
  Status Load(const NavMeshSettings& settings, const std::string& bakedFile);
  bool fromBake() const { return fromBake_; }
  // Builds with the default settings unless a mesh exists or a build already failed.
  bool EnsureBuilt();
  bool built() const { return mesh_ != nullptr; }
  const NavMeshSettings& settings() const { return settings_; }
  double buildMilliseconds() const { return buildMilliseconds_; }

  // The point of the mesh nearest to `point` within `maxDistance` horizontally (and twice
  // the agent height vertically); false when there is none.
  bool SamplePosition(const Vector3& point, float maxDistance, Vector3& onMesh) const;
  // The corners of the shortest path from start to end (both snapped to the mesh), end
  // included; empty when either end is off the mesh. A partial path ends nearest the goal.
  std::vector<Vector3> FindPath(const Vector3& start, const Vector3& end) const;

  void PhysicsStep(float stepSeconds) override;

  // Agents (used by NavMeshAgent).
  int AddAgent(NavMeshAgent& agent);  // the crowd index, or -1 when it could not be placed
  void RemoveAgent(NavMeshAgent& agent);
  bool SetTarget(NavMeshAgent& agent, const Vector3& target);
  void ClearTarget(NavMeshAgent& agent);
  Vector3 AgentVelocity(const NavMeshAgent& agent) const;
  size_t agentCount() const { return agents_.size(); }

 private:
  void Adopt(NavMeshPtr mesh);
  void PlaceAgents();
  void WriteBack();

  NavMeshSettings settings_;
  NavMeshPtr mesh_;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  bool buildFailed_ = false;
  bool fromBake_ = false;
  double buildMilliseconds_ = 0;
  std::vector<NavMeshAgent*> agents_;
};

}  // namespace sky
