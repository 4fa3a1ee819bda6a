/*
 * Builds navigation meshes from the colliders of small scenes and checks them through their
 * answers: where a point lies on the mesh and which corners a path takes. Most cases place boxes,
 * build with chosen settings and then query. Colliders have to be in place before the build, as
 * the mesh is made from what the scene holds then. The last cases put an agent on top, with and
 * without a mesh to walk on.
 */
#include "platform/ai/Navigation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AiWorld.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

using test::AiWorld;

// Measured on the ground plane, with the leg from the start to the first corner included; a path
// that begins at the start just adds zero for it.
float PathLength(const Vector3& from, const std::vector<Vector3>& corners) {
  float length = 0;
  Vector3 at = from;
  for (const Vector3& c : corners) {
    length += Vector3::Distance(AiWorld::Flat(at), AiWorld::Flat(c));
    at = c;
  }
  return length;
}

NavMeshSettings WalkOn(std::initializer_list<std::string_view> layers) {
  NavMeshSettings s;
  s.walkableLayers = LayerMask::GetMask(layers);
  return s;
}

TEST(Navigation, APathGoesRoundAWallBuiltFromTheSceneColliders) {
  AiWorld w;
  w.Ground();
  w.Wall();
  ASSERT_TRUE(w.nav().Build(WalkOn({"Ground"})));
  const std::vector<Vector3> path = w.nav().FindPath({0, 0, -5}, {0, 0, 5});
  ASSERT_FALSE(path.empty());
  EXPECT_LT(Vector3::Distance(path.back(), {0, 0, 5}), 0.3f);
  bool passesAnEnd = false;
  // The wall ends at x = ±6, and the agent's radius keeps corners a little further out.
  for (const Vector3& c : path) passesAnEnd |= std::abs(c.x) > 6.2f;
  EXPECT_TRUE(passesAnEnd);
  // Rounding an end at x = 6.35 takes two legs of about 8.08 m, 16.2 m in all; less 0.5 m of slack
  // that is still far above the straight 10 m.
  EXPECT_GT(PathLength({0, 0, -5}, path), 2 * std::sqrt(6.35f * 6.35f + 25.0f) - 0.5f);
}

// What the mesh is made of: solid colliders without a body; only walkable layers are
// walked on, the others only block.
struct SurfaceCase {
  const char* name;
  const char* layer;     // the block's layer
  bool trigger;
  bool dynamicBody;
  bool ignored;          // its layer is one the mesh leaves out
  bool walkOnTop;        // its top (y = 1) is on the mesh
  bool blocksThePath;    // the straight way through it is closed
};

class Surface : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(Surface, IsWalkedOnBlocksOrIsLeftOut) {
  const SurfaceCase& c = GetParam();
  AiWorld w;
  w.Ground();
  // As wide as the ground, so there is no way round: the far side is reached only if the block is
  // left out of the mesh.
  SceneObject* block = w.Box("Block", {0, 0.5f, 0}, {40, 1, 2}, c.layer);
  block->GetComponent<BoxCollider>()->isTrigger = c.trigger;
  // Without gravity the body stays in place during the step below.
  if (c.dynamicBody) block->AddComponent<Rigidbody>()->useGravity = false;
  w.Steps(1);
  NavMeshSettings settings = WalkOn({"Ground"});
  if (c.ignored) settings.ignoredLayers = LayerMask::GetMask({c.layer});
  ASSERT_TRUE(w.nav().Build(settings));
  Vector3 onMesh;
  // The ground lies 1.05 m below this point, outside the 0.3 m search, so it cannot pass for the
  // top.
  const bool onTop = w.nav().SamplePosition({0, 1.05f, 0}, 0.3f, onMesh) && std::abs(onMesh.y - 1) < 0.2f;
  EXPECT_EQ(onTop, c.walkOnTop);
  const std::vector<Vector3> path = w.nav().FindPath({0, 0, -4}, {0, 0, 4});
  // A path may stop short of its goal, so a non-empty one does not prove arrival.
  const bool reaches = !path.empty() && Vector3::Distance(path.back(), {0, 0, 4}) < 0.3f;
  EXPECT_EQ(!reaches, c.blocksThePath);
}

// The walkable block is both walked on and blocking: its top is mesh, but a 1 m step is too high
// to climb. The trigger and the dynamic body are on the walkable layer, so only the flag or the
// body can be what leaves them out.
INSTANTIATE_TEST_SUITE_P(Navigation, Surface,
                         ::testing::Values(SurfaceCase{"walkableStepUp", "Ground", false, false, false, true, true},
                                           SurfaceCase{"otherLayer", "Obstical", false, false, false, false, true},
                                           SurfaceCase{"ignoredLayer", "CrowdBarrier", false, false, true, false, false},
                                           SurfaceCase{"trigger", "Ground", true, false, false, false, false},
                                           SurfaceCase{"dynamicBody", "Ground", false, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, ABoundsBoxKeepsTheMeshToItsPartOfTheScene) {
  AiWorld w;
  w.Ground();
  w.Box("FarPlatform", {15, 0.5f, 15}, {4, 1, 4});
  w.Steps(1);
  NavMeshSettings settings = WalkOn({"Ground"});
  settings.boundsMin = {-10, -2, -10};
  settings.boundsMax = {10, 5, 10};
  ASSERT_TRUE(w.nav().Build(settings));
  Vector3 onMesh;
  EXPECT_TRUE(w.nav().SamplePosition({5, 0, 5}, 0.3f, onMesh));
  // The ground reaches x = 20 and z = -20, so only the bounds can exclude this point.
  EXPECT_FALSE(w.nav().SamplePosition({15, 0, -15}, 0.3f, onMesh)) << "ground beyond the bounds";
  EXPECT_FALSE(w.nav().SamplePosition({15, 1, 15}, 0.3f, onMesh)) << "a platform beyond the bounds";
}

TEST(Navigation, ASceneWithoutCollidersHasNoMeshAndSaysSo) {
  AiWorld w;
  LogCapture log;
  const Status built = w.nav().Build({});
  EXPECT_FALSE(built);
  EXPECT_NE(built.error().find("no static colliders"), std::string::npos);
  EXPECT_TRUE(w.nav().FindPath({0, 0, 0}, {1, 0, 1}).empty());
  Vector3 onMesh;
  EXPECT_FALSE(w.nav().SamplePosition({0, 0, 0}, 1, onMesh));
  // Added after the failed build, to show that an agent without a mesh refuses a destination and
  // stays put.
  SceneObject* walker = w.Walker("Walker", {0, 0, 0});
  walker->GetComponent<NavMeshAgent>()->SetEnabled(true);
  EXPECT_FALSE(walker->GetComponent<NavMeshAgent>()->SetDestination({3, 0, 3}));
  w.Steps(10);
  EXPECT_EQ(walker->transform().position(), Vector3(0, 0, 0));
}

TEST(NavMeshAgent, StandsStillUntilEnabledThenWalksRoundTheWall) {
  AiWorld w;
  w.Ground();
  w.Wall();
  SceneObject* walker = w.Walker("Walker", {0, 0, -4});
  // Left on, the controller could steer the agent as well; here only the test does.
  walker->GetComponent<EnemyAIController>()->SetEnabled(false);
  auto* agent = walker->GetComponent<NavMeshAgent>();
  w.Steps(1);
  // A destination refused while disabled is not kept, so it is set again after enabling.
  EXPECT_FALSE(agent->SetDestination({0, 0, 4}));
  w.RunFor(1);
  EXPECT_EQ(walker->transform().position(), Vector3(0, 0, -4));

  agent->SetEnabled(true);
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({0, 0, 4}));
  // The way round is about 15 m, so arriving in 8 s takes an average of nearly 2 m/s.
  w.RunFor(8);
  EXPECT_LT(Vector3::Distance(AiWorld::Flat(walker->transform().position()), {0, 0, 4}), 0.5f);
}

}  // namespace
}  // namespace sky
