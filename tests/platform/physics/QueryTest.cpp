#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include <LinearMath/btAlignedAllocator.h>

#include "PhysicsFixture.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"

namespace sky::test {
namespace {

bool Has(const std::vector<Collider*>& found, const SceneObject* o) {
  return std::any_of(found.begin(), found.end(), [&](Collider* c) { return &c->gameObject() == o; });
}

TEST(QueryTest, RaycastReportsTheNearestHit) {
  PhysicsFixture f;
  SceneObject* near = f.Box("Near", {0, 0, 5}, {1, 1, 1});
  f.Box("Far", {0, 0, 10}, {1, 1, 1});
  f.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), near);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4)) << "short of it";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1})) << "the other way";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0})) << "no direction";
}

TEST(QueryTest, RaycastRespectsLayerMasks) {
  struct Case {
    const char* layer;           // the box's layer
    std::vector<std::string> mask;  // empty: the default mask
    bool hits;
  };
  const Case cases[] = {
      {"Enemy", {}, true},
      {"Enemy", {"Enemy"}, true},
      {"Enemy", {"Player", "Ground"}, false},
      {"Ignore Raycast", {}, false},
      {"Ignore Raycast", {"Ignore Raycast"}, true},
  };
  for (const Case& c : cases) {
    PhysicsFixture f;
    f.Box("Target", {0, 0, 5}, {1, 1, 1})->SetLayer(Layers::NameToLayer(c.layer));
    f.Step();
    const LayerMask mask = c.mask.empty() ? Layers::DefaultRaycastMask() : LayerMask::GetMask(c.mask);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, mask), c.hits) << c.layer << " / " << c.mask.size();
  }
}

// A static collider seen by the queries after the step that follows any change made by
// code to it or above it, and still there the steps after.
TEST(QueryTest, StaticsFollowEveryChangeMadeByCode) {
  struct Case {
    const char* change;
    std::function<void(SceneObject& holder, SceneObject& box, SceneObject& elsewhere)> apply;
    float distance;  // along the ray from the origin down +z; below 0: no hit
  };
  const Case cases[] = {
      {"box moved", [](auto&, auto& box, auto&) { box.transform().SetPosition({0, 0, 8}); }, 7.5f},
      {"parent moved", [](auto& holder, auto&, auto&) { holder.transform().SetPosition({0, 0, 2}); }, 6.5f},
      {"parent turned away", [](auto& holder, auto&, auto&) { holder.transform().SetRotation(Quaternion::Euler(0, 180, 0)); }, -1},
      {"parent scaled", [](auto& holder, auto&, auto&) { holder.transform().SetLocalScale({2, 2, 2}); }, 9},
      {"moved to another parent", [](auto&, auto& box, auto& elsewhere) { box.transform().SetParent(&elsewhere.transform(), false); }, 14.5f},
      {"layer no ray sees", [](auto&, auto& box, auto&) { box.SetLayer(Layers::NameToLayer("Ignore Raycast")); }, -1},
      {"nothing", [](auto&, auto&, auto&) {}, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    PhysicsFixture f;
    SceneObject* holder = f.world.Create("Holder");
    SceneObject* elsewhere = f.world.Create("Elsewhere");
    elsewhere->transform().SetPosition({0, 0, 10});
    SceneObject* box = f.Box("Box", {0, 0, 5}, {1, 1, 1}, holder);
    f.Step(2);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
    c.apply(*holder, *box, *elsewhere);
    for (int step = 0; step < 3; ++step) {
      f.Step();
      RaycastHit hit;
      const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100);
      EXPECT_EQ(found, c.distance >= 0) << "step " << step;
      if (found && c.distance >= 0) {
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << "step " << step;
      }
    }
  }
}

// Rays name the part of a body made of several colliders, skip a part on a layer the
// mask leaves out, and find a mesh (a shape Bullet's own test handles).
TEST(QueryTest, RaysFindThePartHitOfACompound) {
  PhysicsFixture f;
  SceneObject* robot = f.Box("Robot", {0, 0, 0}, {1, 1, 1});
  auto* body = robot->AddComponent<Rigidbody>();
  body->isKinematic = true;
  SceneObject* arm = f.world.Create("Arm", robot);
  arm->transform().SetLocalPosition({2, 0, 0});
  arm->AddComponent<SphereCollider>()->radius = 0.5f;
  SceneObject* leg = f.Box("Leg", {4, 0, 0}, {1, 1, 1}, robot);
  leg->SetLayer(Layers::NameToLayer("Ignore Raycast"));
  SceneObject* ramp = f.world.Create("Ramp");
  ramp->transform().SetPosition({8, 0, 0});
  auto* mesh = ramp->AddComponent<MeshCollider>();
  mesh->SetPrimitive(MeshPrimitive::Cube);
  f.Step();
  struct Case {
    float x;
    SceneObject* object;  // none: nothing is hit
    float y, normalY;
  };
  const float sphereTop = std::sqrt(0.25f - 0.01f);  // the rays pass 0.1 m to the side of the centres
  const Case cases[] = {{0, robot, 0.5f, 1},        {2, arm, sphereTop, sphereTop / 0.5f}, {4, nullptr, 0, 0},
                        {8, ramp, 0.5f, 1},          {8.4f, ramp, 0.5f, 1},                  {6, nullptr, 0, 0}};
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::Raycast({c.x, 5, 0.1f}, {0, -1, 0}, hit, 10);
    ASSERT_EQ(found, c.object != nullptr) << "x " << c.x;
    if (!found) continue;
    EXPECT_EQ(&hit.collider->gameObject(), c.object) << "x " << c.x;
    EXPECT_NEAR(hit.point.y, c.y, 1e-3f) << "x " << c.x;
    EXPECT_NEAR(hit.normal.y, c.normalY, 1e-3f) << "x " << c.x;
    EXPECT_NEAR(hit.distance, 5 - c.y, 1e-3f) << "x " << c.x;
  }
}

// Asks the physics world about the ground while its scene ends.
struct LastLook : Component {
  int* answers = nullptr;
  void OnDestroyed() override {
    RaycastHit hit;
    *answers += 1 + Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10);
    (void)Physics::OverlapSphere({0, 0, 0}, 2);
  }
};

// A level's worth of statics (built as one batch), bodies, a trigger riding one and a
// joint all end with their scene; components ending with it may still query the world.
// The next scene's physics then works from scratch.
TEST(QueryTest, AnEndingSceneLetsGoOfEverythingAndTheNextOneStartsClean) {
  PhysicsFixture f;
  int answers = 0;
  for (int round = 0; round < 2; ++round) {
    f.Ground();
    for (int i = 0; i < 300; ++i) f.Box("Post", {static_cast<float>(i % 20) * 2 - 19, 0.5f, static_cast<float>(i / 20) * 2 + 3}, {1, 1, 1});
    SceneObject* ball = f.Ball("Ball", {0, 2, 0});
    SceneObject* zone = f.Box("Zone", {0, 0, 0}, {2, 2, 2}, ball);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    SceneObject* hook = f.world.Create("Hook");
    hook->transform().SetPosition({3, 4, 0});
    auto* joint = hook->AddComponent<Joint>();
    joint->connectedBody = &PhysicsFixture::Body(f.Ball("Swing", {3, 2, 0}, 0.2f));
    joint->connectedAnchor = {3, 4, 0};
    f.world.Create("Watcher")->AddComponent<LastLook>()->answers = &answers;
    f.Step(50);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "round " << round << ": the ball rests on the ground";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-19, 5, 3}, {0, -1, 0}, hit, 10)) << "round " << round;
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    f.world.engine().SwapScene(std::make_unique<Scene>());
  }
  EXPECT_EQ(answers, 2) << "asked once per ending scene";
}

// Bullet's allocations, counted while a level's physics lives and ends: nothing is left.
long g_bulletBlocks = 0;
void* CountedAlloc(size_t size) {
  ++g_bulletBlocks;
  return std::malloc(size);
}
void CountedFree(void* p) {
  --g_bulletBlocks;
  std::free(p);
}

TEST(QueryTest, AnEndingSceneFreesEverythingBulletHeld) {
  g_bulletBlocks = 0;
  btAlignedAllocSetCustom(CountedAlloc, CountedFree);
  {
    PhysicsFixture f;
    f.Ground();
    for (int i = 0; i < 300; ++i) f.Box("Post", {static_cast<float>(i % 20) * 2 - 19, 0.5f, static_cast<float>(i / 20) * 2 + 3}, {1, 1, 1});
    SceneObject* ball = f.Ball("Ball", {0, 2, 0});
    f.Box("Zone", {0, 0, 0}, {2, 2, 2}, ball)->GetComponent<BoxCollider>()->isTrigger = true;
    f.Step(30);
    EXPECT_GT(g_bulletBlocks, 300);
    f.world.engine().SwapScene(std::make_unique<Scene>());
  }
  btAlignedAllocSetCustom(nullptr, nullptr);
  EXPECT_EQ(g_bulletBlocks, 0);
}

TEST(QueryTest, RaycastIgnoresTriggersUnlessAsked) {
  PhysicsFixture f;
  SceneObject* zone = f.Box("Zone", {0, 0, 3}, {1, 1, 1});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  SceneObject* wall = f.Box("Wall", {0, 0, 6}, {1, 1, 1});
  f.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), wall);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, Layers::DefaultRaycastMask(), true));
  EXPECT_EQ(&hit.collider->gameObject(), zone);
}

TEST(QueryTest, RayStartingInsideAColliderDoesNotReportIt) {
  struct Case {
    const char* shape;
    void (*make)(SceneObject&);
    float nearSide;  // z of the surface a ray along +z meets from outside
  };
  const Case cases[] = {
      {"box", [](SceneObject& o) { o.AddComponent<BoxCollider>()->size = {2, 2, 2}; }, -1},
      {"sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>()->radius = 1; }, -1},
      {"capsule", [](SceneObject& o) { o.AddComponent<CapsuleCollider>()->height = 3; }, -0.5f},
      {"mesh cube", [](SceneObject& o) {
         o.transform().SetLocalScale({2, 2, 2});
         o.AddComponent<MeshCollider>()->SetPrimitive(MeshPrimitive::Cube);
       }, -1},
  };
  for (const Case& c : cases) {
    PhysicsFixture f;
    SceneObject* self = f.world.Create("Self");
    c.make(*self);
    SceneObject* wall = f.Box("Wall", {0, 0, 5}, {4, 4, 0.5f});
    f.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << c.shape;
    EXPECT_EQ(&hit.collider->gameObject(), wall) << c.shape;
    ASSERT_TRUE(Physics::Raycast({0, 0, -4}, {0, 0, 1}, hit)) << c.shape;
    EXPECT_EQ(&hit.collider->gameObject(), self) << c.shape << ": seen from outside it is hit";
    EXPECT_NEAR(hit.point.z, c.nearSide, 5e-3f) << c.shape;
  }
}

TEST(QueryTest, MeshRaysHitFrontFacesAndReportTheTriangle) {
  PhysicsFixture f;
  SceneObject* floor = f.world.Create("Floor");
  floor->AddComponent<MeshCollider>()->SetPrimitive(MeshPrimitive::Plane);
  f.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 5, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  EXPECT_GE(hit.triangleIndex, 0);
  EXPECT_FALSE(Physics::Raycast({1, -5, 2}, {0, 1, 0})) << "from below the plane's back face";
}

// A mesh moved off its object's origin by its centre is held as a part of a compound:
// rays still find it where it is, with the triangle they hit.
TEST(QueryTest, MeshRaysFindAMeshMovedByItsCentre) {
  PhysicsFixture f;
  SceneObject* floor = f.world.Create("Floor");
  floor->transform().SetPosition({3, 0, 0});
  auto* mesh = floor->AddComponent<MeshCollider>();
  mesh->SetPrimitive(MeshPrimitive::Plane);  // two triangles, split along x = z
  mesh->center = {0, 1, 0};
  f.Step();
  struct Case {
    Vector3 from;  // the ray goes straight down from here
    int triangle;  // below 0: nothing is hit
  };
  const Case cases[] = {
      {{1, 5, 2}, 0},    // x < z in the plane's frame
      {{5, 5, -2}, 1},   // x > z
      {{3, 0.5f, 0}, -1},  // below the plane
      {{9, 5, 0}, -1},   // past its edge (it spans x -2..8)
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::Raycast(c.from, {0, -1, 0}, hit, 10);
    ASSERT_EQ(found, c.triangle >= 0) << c.from.x << ", " << c.from.z;
    if (!found) continue;
    EXPECT_EQ(&hit.collider->gameObject(), floor);
    EXPECT_EQ(hit.triangleIndex, c.triangle);
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    EXPECT_NEAR(hit.distance, c.from.y - 1, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  }
  EXPECT_FALSE(Physics::Raycast({1, -5, 2}, {0, 1, 0})) << "from below, the plane's back face";
}

TEST(QueryTest, LinecastStopsAtItsEnd) {
  PhysicsFixture f;
  SceneObject* post = f.Box("Post", {0, 0, 5}, {1, 1, 1});
  f.Step();
  RaycastHit hit;
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}));
  ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 6}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), post);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST(QueryTest, OverlapSphereFindsCollidersWithAndWithoutTriggers) {
  PhysicsFixture f;
  SceneObject* crate = f.Box("Crate", {0.8f, 0, 0}, {0.5f, 0.5f, 0.5f});
  SceneObject* zone = f.Box("Zone", {-0.8f, 0, 0}, {0.5f, 0.5f, 0.5f});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  SceneObject* far = f.Box("Far", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
  SceneObject* enemy = f.Ball("Enemy", {0, 0.9f, 0}, 0.3f, false);
  enemy->SetLayer(Layers::NameToLayer("Enemy"));
  SceneObject* inside = f.Ball("Inside", {0, 0, 0}, 0.1f, false);  // wholly inside the query
  f.Step();
  const auto solid = Physics::OverlapSphere({0, 0, 0}, 0.7f);
  EXPECT_TRUE(Has(solid, crate));
  EXPECT_TRUE(Has(solid, enemy));
  EXPECT_TRUE(Has(solid, inside));
  EXPECT_FALSE(Has(solid, zone));
  EXPECT_FALSE(Has(solid, far));
  const auto all = Physics::OverlapSphere({0, 0, 0}, 0.7f, Layers::DefaultRaycastMask(), true);
  EXPECT_TRUE(Has(all, zone));
  EXPECT_EQ(all.size(), solid.size() + 1);
  const auto enemies = Physics::OverlapSphere({0, 0, 0}, 0.7f, LayerMask::GetMask({"Enemy"}), true);
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_EQ(&enemies.front()->gameObject(), enemy);
}

TEST(QueryTest, DebugLinesOutlineTheShapes) {
  PhysicsFixture f;
  f.Box("Crate", {10, 0, 0}, {1, 1, 1});
  f.Step();
  int lines = 0;
  bool nearCrate = true;
  Physics::DrawDebug([&](const DebugLine& l) {
    ++lines;
    nearCrate = nearCrate && Vector3::Distance(l.from, {10, 0, 0}) < 1.5f;
  });
  EXPECT_GE(lines, 12);
  EXPECT_TRUE(nearCrate);
}

// Rays and overlap spheres give the same answers from the grid of bounds as from Bullet's
// trees, in a scene of statics of many sizes, meshes (one moved by its centre), falling
// and kinematic bodies, a trigger riding a body and a fixed trigger, over a random table.
TEST(QueryTest, TheGridAnswersAsTheTreesDo) {
  PhysicsFixture f;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  const auto spread = [&](float half) { return (unit(rng) * 2 - 1) * half; };
  f.Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
  for (int i = 0; i < 300; ++i) {
    const float size = 0.2f * std::pow(100.0f, unit(rng));
    SceneObject* box = f.Box("Box", {spread(60), size / 2, spread(60)}, {size, size * (0.5f + unit(rng)), size});
    box->transform().SetRotation(Quaternion::Euler(0, unit(rng) * 90, unit(rng) * 10));
    if (i % 10 == 0) box->SetLayer(Layers::NameToLayer("Enemy"));
  }
  for (int i = 0; i < 6; ++i) {
    SceneObject* rock = f.world.Create("Rock");
    rock->transform().SetPosition({spread(40), 1, spread(40)});
    rock->transform().SetLocalScale({3, 2, 3});
    auto* mesh = rock->AddComponent<MeshCollider>();
    mesh->SetPrimitive(MeshPrimitive::Cube);
    if (i % 2) mesh->center = {0.3f, 0.5f, 0};
  }
  for (int i = 0; i < 40; ++i) {
    SceneObject* ball = f.Ball("Ball", {spread(50), 2 + unit(rng) * 20, spread(50)}, 0.2f + unit(rng));
    if (i % 4 == 0) PhysicsFixture::Body(ball).isKinematic = true;
    if (i % 8 == 0) {
      SceneObject* probe = f.world.Create("Probe", ball);
      probe->transform().SetLocalPosition({0, 1, 0});
      auto* volume = probe->AddComponent<SphereCollider>();
      volume->isTrigger = true;
    }
  }
  f.Box("Zone", {5, 1, 5}, {6, 2, 6})->GetComponent<BoxCollider>()->isTrigger = true;
  f.Step(30);  // the balls fall, some come to rest on what is below them
  PhysicsWorld& world = f.physics();
  for (int q = 0; q < 1500; ++q) {
    SCOPED_TRACE(q);
    const Vector3 origin(spread(60), unit(rng) * 25, spread(60));
    Vector3 direction(spread(1), spread(1), spread(1));
    if (q % 2) direction = {spread(0.05f), -1, spread(0.05f)};  // mostly down, as ground and foot checks look
    const float length = 0.2f * std::pow(500.0f, unit(rng));
    const LayerMask mask = q % 5 == 0 ? LayerMask::GetMask({"Enemy"}) : Layers::DefaultRaycastMask();
    const bool triggers = q % 3 == 0;
    const float radius = unit(rng) * 3;
    RaycastHit grid, trees;
    world.UseQueryGrid(true);
    const bool gridFound = world.Raycast(origin, direction, grid, length, mask, triggers);
    auto gridOverlaps = world.OverlapSphere(origin, radius, mask, triggers);
    world.UseQueryGrid(false);
    const bool treesFound = world.Raycast(origin, direction, trees, length, mask, triggers);
    auto treesOverlaps = world.OverlapSphere(origin, radius, mask, triggers);
    std::sort(gridOverlaps.begin(), gridOverlaps.end());
    std::sort(treesOverlaps.begin(), treesOverlaps.end());
    EXPECT_EQ(gridOverlaps, treesOverlaps);
    ASSERT_EQ(gridFound, treesFound);
    if (gridFound) {
      EXPECT_EQ(grid.collider, trees.collider);
      EXPECT_EQ(grid.triangleIndex, trees.triangleIndex);
      EXPECT_EQ(grid.distance, trees.distance);
      EXPECT_EQ(grid.normal, trees.normal);
    }
  }
}

// A street for the short-ray tests: the ground, a dozen buildings, a dozen mesh rocks, and
// a dozen standing capsules in two rows from z = walkersZ (a dozen of each, so that each
// size is in the grid's cells).
void BuildStreet(PhysicsFixture& f, float walkersZ) {
  f.Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
  for (int i = 0; i < 12; ++i) f.Box("Building", {-40 + 12.0f * (i % 4), 5, -20 + 12.0f * (i / 4)}, {7, 10, 7});
  for (int i = 0; i < 12; ++i) {
    SceneObject* walker = f.world.Create("Walker");
    walker->transform().SetPosition({-5 + 1.5f * (i % 6), 0, walkersZ + 2.0f * (i / 6)});
    auto* capsule = walker->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.3f;
  }
  for (int i = 0; i < 12; ++i) {
    SceneObject* rock = f.world.Create("Rock");
    rock->transform().SetPosition({20 + 4.0f * (i % 4), 0.5f, 20 + 4.0f * (i / 4)});
    rock->transform().SetLocalScale({2, 1, 2});
    rock->AddComponent<MeshCollider>()->SetPrimitive(MeshPrimitive::Cube);
  }
}

// A ray cast through the query grid and again through Bullet's trees; the grid is left on.
struct GridAndTrees {
  RaycastHit grid, trees;
  bool gridFound = false, treesFound = false;
};
GridAndTrees CastBothWays(PhysicsWorld& world, const Vector3& from, const Vector3& direction, float length) {
  GridAndTrees cast;
  world.UseQueryGrid(true);
  cast.gridFound = world.Raycast(from, direction, cast.grid, length);
  world.UseQueryGrid(false);
  cast.treesFound = world.Raycast(from, direction, cast.trees, length);
  world.UseQueryGrid(true);
  return cast;
}

// Foot and ground rays, straight or nearly straight down, in a street of buildings,
// standing capsules and mesh rocks (a dozen of each, so that each size is in the grid's
// cells): each finds what is under it, as the trees find it.
TEST(QueryTest, ShortRaysDownFindWhatIsUnderThem) {
  PhysicsFixture f;
  BuildStreet(f, 5);
  f.Step(2);
  struct Case {
    const char* name;
    Vector3 from, direction;
    float length;
    const char* hits;  // the object's name, or none
    float distance;
  };
  const Case cases[] = {
      {"a foot beside a walker", {-2.1f, 0.5f, 9}, {0, -1, 0}, 1, "Ground", 0.5f},
      {"a foot inside its own walker", {-4.9f, 0.55f, 5}, {0, -1, 0}, 1, "Ground", 0.55f},
      {"onto a building's roof", {-40, 10.5f, -20}, {0, -1, 0}, 1, "Building", 0.5f},
      {"from inside a building", {-40, 5, -20}, {0, -1, 0}, 6, "Ground", 5},
      {"onto a rock", {20.2f, 1.5f, 20.1f}, {0, -1, 0}, 1, "Rock", 0.5f},
      {"nearly straight down onto a rock", {24.1f, 1.6f, 24}, {0.02f, -1, 0.01f}, 1, "Rock", 0.6f},
      {"from a cell border", {1, 1, 0.125f}, {0, -1, 0}, 2, "Ground", 1},
      {"from the finest cells' borders", {0.125f, 0.375f, -0.125f}, {0, -1, 0}, 1, "Ground", 0.375f},
      {"short of the ground", {0, 3, 0}, {0, -1, 0}, 1, nullptr, 0},
      {"up from the ground into the sky", {0, 0.1f, 0}, {0, 1, 0}, 1, nullptr, 0},
  };
  PhysicsWorld& world = f.physics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GridAndTrees cast = CastBothWays(world, c.from, c.direction, c.length);
    const RaycastHit &grid = cast.grid, &trees = cast.trees;
    const bool gridFound = cast.gridFound, treesFound = cast.treesFound;
    ASSERT_EQ(gridFound, c.hits != nullptr);
    ASSERT_EQ(treesFound, gridFound);
    if (!gridFound) continue;
    EXPECT_EQ(grid.collider->gameObject().name(), c.hits);
    EXPECT_NEAR(grid.distance, c.distance, 2e-3f);
    EXPECT_EQ(grid.collider, trees.collider);
    EXPECT_EQ(grid.triangleIndex, trees.triangleIndex);
    EXPECT_EQ(grid.distance, trees.distance);
    EXPECT_EQ(grid.normal, trees.normal);
  }
}

// Probe lines a metre or two ahead, across, in a street of buildings, bystanders (a
// kinematic body with a raised box: a compound), standing capsules and mesh rocks (a dozen
// of each, so that each size is in the grid's cells): from inside the caster's own
// collider of each kind, the line reports what is ahead of it and never the collider it
// starts in, as the trees find it.
TEST(QueryTest, ProbeLinesFindWhatIsAheadOfThem) {
  PhysicsFixture f;
  BuildStreet(f, 25);
  for (int i = 0; i < 12; ++i) {
    SceneObject* bystander = f.world.Create("Bystander");
    bystander->transform().SetPosition({-5 + 1.5f * (i % 6), 0, 15 + 2.0f * (i / 6)});
    auto* box = bystander->AddComponent<BoxCollider>();
    box->size = {0.5f, 1.75f, 0.4f};
    box->center = {0, 0.875f, 0};
    auto* body = bystander->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
  }
  f.Step(2);
  struct Case {
    const char* name;
    Vector3 from, direction;
    float length;
    const char* hits;  // the object's name, none, or "?" where only the trees' answer is asked for
    float distance;
  };
  const Case cases[] = {
      {"from inside a bystander, short of its neighbour", {-5, 1, 15}, {1, 0, 0}, 1, nullptr, 0},
      {"from inside a bystander into its neighbour", {-5, 1, 15}, {1, 0, 0}, 1.5f, "Bystander", 1.25f},
      {"from inside a bystander, back across a cell border", {1, 1, 15}, {-1, 0, 0}, 2, "Bystander", 1.25f},
      {"from inside a bystander along z to the next row", {-2, 1.2f, 15}, {0, 0, 1}, 2, "Bystander", 1.8f},
      {"slanting between the rows of bystanders", {-4.25f, 1, 16}, {1, 0, 0.3f}, 1, nullptr, 0},
      {"from inside a capsule into the next", {-5, 1, 25}, {1, 0, 0}, 1.5f, "Walker", 1.2f},
      {"from inside a capsule, short of the next", {-5, 1, 25}, {1, 0, 0}, 1, nullptr, 0},
      {"from inside a rock into the next", {20, 0.5f, 20}, {1, 0, 0}, 3.5f, "Rock", 3},
      {"from inside a building out of it", {-40, 2, -20}, {1, 0, 0}, 5, nullptr, 0},
      {"from inside a building to the next", {-40, 2, -20}, {1, 0, 0}, 10, "Building", 8.5f},
      {"into a building's wall", {-11.8f, 1, -8}, {-1, 0, 0}, 1, "Building", 0.7f},
      {"at 45 degrees past a building's corner onto its side", {-11.8f, 1, -4}, {-1, 0, -1}, 1.5f, "Building", 0.98995f},
      {"grazing a building's face", {-0.5f, 1, -13}, {0, 0, 1}, 3, "?", 0},
      {"along the top of the ground", {10, 0, 10}, {1, 0, 0.2f}, 1, "?", 0},
      {"missing everything", {100, 1, 100}, {1, 0, 1}, 1, nullptr, 0},
  };
  PhysicsWorld& world = f.physics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GridAndTrees cast = CastBothWays(world, c.from, c.direction, c.length);
    const RaycastHit &grid = cast.grid, &trees = cast.trees;
    const bool gridFound = cast.gridFound, treesFound = cast.treesFound;
    ASSERT_EQ(treesFound, gridFound);
    const bool checked = c.hits == nullptr || std::string(c.hits) != "?";
    if (checked) {
      ASSERT_EQ(gridFound, c.hits != nullptr);
    }
    if (!gridFound) continue;
    if (checked) {
      EXPECT_EQ(grid.collider->gameObject().name(), c.hits);
      EXPECT_NEAR(grid.distance, c.distance, 2e-3f);
    }
    EXPECT_EQ(grid.collider, trees.collider);
    EXPECT_EQ(grid.distance, trees.distance);
    EXPECT_EQ(grid.normal, trees.normal);
  }
}

// Statics, bodies and the triggers riding them leave the world in any order: the queries
// find exactly the colliders left, and the bodies left keep falling.
class RemovalOrderTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(RemovalOrderTest, QueriesFindExactlyTheCollidersLeft) {
  PhysicsFixture f;
  struct Piece {
    SceneObject* object;  // none once destroyed
    Vector3 column;       // where a ray from above finds it
    bool falls;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < 12; ++i) {
    const Vector3 column(static_cast<float>(i) * 3, 0, 0);
    if (i % 3 == 0) {
      SceneObject* ball = f.Ball("Ball", column + Vector3(0, 50, 0), 0.5f);
      auto* volume = f.world.Create("Volume", ball)->AddComponent<SphereCollider>();
      volume->isTrigger = true;
      pieces.push_back({ball, column, true});
    } else {
      pieces.push_back({f.Box("Box", column, {1, 1, 1}), column, false});
    }
  }
  f.Step();
  std::mt19937 rng(GetParam());
  for (size_t left = pieces.size(); left > 0; --left) {
    std::vector<Piece*> present;
    for (Piece& p : pieces)
      if (p.object) present.push_back(&p);
    Piece& gone = *present[std::uniform_int_distribution<size_t>(0, present.size() - 1)(rng)];
    f.scene().Destroy(gone.object);
    gone.object = nullptr;
    f.Step();
    for (const Piece& p : pieces) {
      SCOPED_TRACE("column " + std::to_string(p.column.x));
      RaycastHit hit;
      const bool found = Physics::Raycast(p.column + Vector3(0, 100, 0), {0, -1, 0}, hit, 200, Layers::DefaultRaycastMask(), true);
      EXPECT_EQ(found, p.object != nullptr);
      if (found) {
        EXPECT_EQ(&hit.collider->transform().root()->gameObject(), p.object);
      }
      if (p.object && p.falls) {
        EXPECT_LT(p.object->GetComponent<Rigidbody>()->velocity.y, 0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RemovalOrderTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace sky::test
