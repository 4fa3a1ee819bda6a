/*
 * Owns the scene's navigation mesh with the Detour query and crowd that work on it, and moves the
 * agents. Build and Load both end in Adopt, which replaces all three and puts the registered
 * agents into the new crowd. Agents keep only an index into that crowd, so a new mesh gives them
 * new indices and drops their paths. Each physics step advances the crowd first and then copies
 * its positions to the agents' objects.
 */
#include "platform/ai/Navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>

#include "platform/ai/NavGeometry.h"
#include "platform/ai/NavMeshBake.h"
#include "platform/ai/NavMeshAgent.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace sky {

namespace {
constexpr int kMaxSearchNodes = 4096;
constexpr int kMaxPathPolys = 512;
constexpr float kMaxAgentRadius = 1.0f;       // m, the largest agent the crowd plans for
constexpr float kTargetSearchHeight = 4;      // m above and below a target to look for the mesh
constexpr float kTargetSearchRadius = 2;      // m around a target
constexpr float kCollisionRangeRadii = 12;    // agent radii within which neighbours are avoided
constexpr float kPathOptimisationRadii = 30;  // agent radii of path straightened ahead
constexpr float kSeparationWeight = 2;
constexpr unsigned char kAvoidanceQuality = 1;  // the second coarsest of Detour's four presets

// Relies on x, y and z lying next to each other in Vector3. The pointer is good only while the
// vector lives.
const float* F(const Vector3& v) { return &v.x; }
Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }

dtCrowdAgentParams ParamsFor(const NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  // The crowd sizes its searches for the largest radius given to init, so no agent may exceed it.
  // The ranges below follow the clamped value: 0.35 m gives 4.2 m and 10.5 m, while a radius of 2
  // counts as 1 and gives 12 m and 30 m.
  p.radius = std::min(a.radius, kMaxAgentRadius);
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.speed;
  p.collisionQueryRange = p.radius * kCollisionRangeRadii;
  p.pathOptimizationRange = p.radius * kPathOptimisationRadii;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = kAvoidanceQuality;
  p.separationWeight = kSeparationWeight;
  return p;
}

void SetAvoidancePresets(dtCrowd& crowd) {
  // Detour's usual presets, from coarse to fine.
  dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
  const unsigned char rings[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    params.velBias = 0.5f;
    params.adaptiveDivs = rings[i][0];
    params.adaptiveRings = rings[i][1];
    params.adaptiveDepth = rings[i][2];
    // The slot number is what an agent's obstacleAvoidanceType selects: type 1 gets 5 divisions, 2
    // rings and depth 2.
    crowd.setObstacleAvoidanceParams(i, &params);
  }
}
}  // namespace

Navigation::Navigation(Scene& scene) : SceneSystem(scene) {}

Navigation::~Navigation() {
  // Crowd and query point into the mesh, so they go first; the mesh is released after this body,
  // with the other members.
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
}

Status Navigation::Build(const NavMeshSettings& settings) {
  const auto start = std::chrono::steady_clock::now();
  settings_ = settings;
  auto mesh = NavMeshBuilder::Build(NavGeometry::FromScene(scene(), settings), settings);
  // Covers gathering the colliders as well as the build, but not setting up the crowd.
  buildMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!mesh) {
    // Remembered so that agents joining later do not each start the same failing build.
    buildFailed_ = true;
    Log::Warning("{} (scene '{}')", mesh.error(), scene().name());
    return Status::Fail(mesh.error());
  }
  Adopt(std::move(*mesh));
  fromBake_ = false;
  return {};
}

Status Navigation::Load(const NavMeshSettings& settings, const std::string& bakedFile) {
  const auto start = std::chrono::steady_clock::now();
  const NavGeometry geometry = NavGeometry::FromScene(scene(), settings);
  // The fingerprint comes from the scene as it is now, so the colliders are gathered even when the
  // mesh is not built.
  auto tile = NavMeshBake::Read(bakedFile, NavMeshBake::Fingerprint(geometry, settings));
  auto mesh = tile ? NavMeshBuilder::Load(*tile) : Result<NavMeshPtr>::Fail(tile.error());
  if (!mesh) {
    Log::Warning("Baked navigation mesh refused: {}; building it instead (scene '{}')", mesh.error(), scene().name());
    // Build then records the settings, the time and the origin itself, so none of them are set
    // before this point.
    return Build(settings);
  }
  settings_ = settings;
  Adopt(std::move(*mesh));
  fromBake_ = true;
  buildMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {};
}

void Navigation::Adopt(NavMeshPtr mesh) {
  // The old crowd and query must go before the assignment below destroys the mesh they point to.
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
  mesh_ = std::move(mesh);
  query_ = dtAllocNavMeshQuery();
  query_->init(mesh_.get(), kMaxSearchNodes);
  crowd_ = dtAllocCrowd();
  crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_.get());
  SetAvoidancePresets(*crowd_);
  buildFailed_ = false;
  // Comes last because it needs the finished crowd; until then the agents' indices belong to the
  // old one.
  PlaceAgents();
}

bool Navigation::EnsureBuilt() {
  // Without an earlier Build or Load this uses the stored default settings. After a failure only
  // an explicit Build or Load tries again.
  if (!mesh_ && !buildFailed_) (void)Build(settings_);
  return mesh_ != nullptr;
}

void Navigation::PlaceAgents() {
  for (NavMeshAgent* agent : agents_) {
    const dtCrowdAgentParams params = ParamsFor(*agent);
    // The crowd answers −1 when it is full, and the agent then counts as off the mesh.
    agent->crowdIndex_ = crowd_->addAgent(F(agent->transform().position()), &params);
    agent->hasPath_ = false;
  }
}

bool Navigation::SamplePosition(const Vector3& point, float maxDistance, Vector3& onMesh) const {
  if (!query_) return false;
  // Half sizes of a box, so maxDistance is not a circle's radius: 2 m with a 1.8 m agent searches
  // 4 m across and 3.6 m up and down.
  const float extents[3] = {maxDistance, 2 * settings_.agentHeight, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  const dtQueryFilter* filter = crowd_->getFilter(0);
  // Detour reports success even when the box holds no polygon, so the reference is tested too. On
  // false, onMesh is left unchanged.
  if (dtStatusFailed(query_->findNearestPoly(F(point), extents, filter, &ref, nearest)) || ref == 0) return false;
  onMesh = V(nearest);
  return true;
}

std::vector<Vector3> Navigation::FindPath(const Vector3& start, const Vector3& end) const {
  std::vector<Vector3> corners;
  if (!query_) return corners;
  const float extents[3] = {kTargetSearchRadius, kTargetSearchHeight, kTargetSearchRadius};
  const dtQueryFilter* filter = crowd_->getFilter(0);
  dtPolyRef startRef = 0, endRef = 0;
  float s[3], e[3];
  query_->findNearestPoly(F(start), extents, filter, &startRef, s);
  query_->findNearestPoly(F(end), extents, filter, &endRef, e);
  // An empty result means that one end is too far from the mesh. An end that is merely out of
  // reach still gives a path.
  if (startRef == 0 || endRef == 0) return corners;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int polyCount = 0;
  query_->findPath(startRef, endRef, s, e, filter, polys.data(), &polyCount, kMaxPathPolys);
  if (polyCount == 0) return corners;
  // For an unreachable end Detour returns the polygons leading closest to it. The end point is
  // pulled onto the last of them, so the path stops where walking does.
  if (polys[polyCount - 1] != endRef) query_->closestPointOnPoly(polys[polyCount - 1], e, e, nullptr);
  std::vector<float> straight(kMaxPathPolys * 3);
  int count = 0;
  // Pulls the polygon corridor tight into corner points, start and end included, three floats
  // each.
  query_->findStraightPath(s, e, polys.data(), polyCount, straight.data(), nullptr, nullptr, &count, kMaxPathPolys);
  for (int i = 0; i < count; ++i) corners.push_back(V(&straight[i * 3]));
  return corners;
}

int Navigation::AddAgent(NavMeshAgent& agent) {
  // Registered before the mesh is checked, so an agent that gets −1 now is still placed when a
  // later mesh is adopted. The search prevents a second entry.
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
  if (!EnsureBuilt()) return -1;
  const dtCrowdAgentParams params = ParamsFor(agent);
  return crowd_->addAgent(F(agent.transform().position()), &params);
}

void Navigation::RemoveAgent(NavMeshAgent& agent) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
  // The index is cleared afterwards because the crowd may hand the same slot to another agent.
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

bool Navigation::SetTarget(NavMeshAgent& agent, const Vector3& target) {
  if (!crowd_ || agent.crowdIndex_ < 0) return false;
  const float extents[3] = {kTargetSearchRadius, kTargetSearchHeight, kTargetSearchRadius};
  dtPolyRef ref = 0;
  float nearest[3];
  // The reference stays 0 when nothing lies within 2 m sideways and 4 m up or down.
  query_->findNearestPoly(F(target), extents, crowd_->getFilter(0), &ref, nearest);
  if (ref == 0) return false;
  // Stores the point snapped to the mesh, which may differ from the target asked for.
  agent.destination_ = V(nearest);
  return crowd_->requestMoveTarget(agent.crowdIndex_, ref, nearest);
}

void Navigation::ClearTarget(NavMeshAgent& agent) {
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->resetMoveTarget(agent.crowdIndex_);
}

Vector3 Navigation::AgentVelocity(const NavMeshAgent& agent) const {
  if (!crowd_ || agent.crowdIndex_ < 0) return Vector3::Zero();
  return V(crowd_->getAgent(agent.crowdIndex_)->vel);
}

void Navigation::PhysicsStep(float stepSeconds) {
  // With no agents or no time passing there is nothing to move, so the crowd update is skipped.
  if (!crowd_ || agents_.empty() || stepSeconds <= 0) return;
  crowd_->update(stepSeconds, nullptr);
  WriteBack();
}

// Recast rounds surfaces up to the next voxel, so the mesh lies up to one cell height
// above the ground; half a cell down keeps feet within half a cell of it.
void Navigation::WriteBack() {
  for (NavMeshAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0) continue;
    const dtCrowdAgent* a = crowd_->getAgent(agent->crowdIndex_);
    // With 0.05 m cells this lowers the object by 0.025 m: a mesh 0.04 m above the ground leaves
    // the feet 0.015 m above it.
    if (a && a->active) agent->transform().SetPosition(V(a->npos) - Vector3::Up() * (settings_.cellHeight / 2));
  }
}

}  // namespace sky
