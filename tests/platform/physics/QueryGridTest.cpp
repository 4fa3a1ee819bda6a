// The query grid beside Bullet's broadphase: a ray or box query it answers calls back
// exactly the objects whose bounds the query meets (each once), as a brute-force check of
// every object finds them, in a world of objects of every size from centimetres to
// continents, moved, removed and added; the ray that takes collision objects finds those
// and at most a few near them; and a ray that stops at its nearest hit misses nothing
// nearer. Queries it declines are left to the trees. The pairs a moving leaf finds from
// the grid's cells are the pairs the trees find, at every step of every motion.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "platform/physics/QueryBroadphase.h"

namespace sky::test {
namespace {

struct Proxies : btBroadphaseRayCallback {
  std::vector<const btBroadphaseProxy*> found;
  bool process(const btBroadphaseProxy* p) override {
    found.push_back(p);
    return true;
  }
};

struct Boxes : btBroadphaseAabbCallback {
  std::vector<const btBroadphaseProxy*> found;
  bool process(const btBroadphaseProxy* p) override {
    found.push_back(p);
    return true;
  }
};

struct Objects : QueryGrid::ObjectRay {
  std::vector<const btCollisionObject*> found;
  void processObject(btCollisionObject& o) override { found.push_back(&o); }
  bool process(const btBroadphaseProxy*) override { return true; }  // the trees' way, not taken here
};

// Stops at the nearest bounds it enters, as a nearest-hit ray does at its nearest hit.
struct NearestBounds : btBroadphaseRayCallback {
  btVector3 from;
  const btBroadphaseProxy* nearest = nullptr;
  bool process(const btBroadphaseProxy* p) override {
    const btVector3 bounds[2] = {p->m_aabbMin, p->m_aabbMax};
    btScalar enter = 1;
    if (btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, enter, 0, m_lambda_max) && enter < m_lambda_max) {
      m_lambda_max = std::max(enter, btScalar(0));
      nearest = p;
    }
    return true;
  }
};

void Aim(btBroadphaseRayCallback& ray, const btVector3& from, const btVector3& to) {
  const btVector3 dir = (to - from).normalized();
  for (int i = 0; i < 3; ++i) {
    ray.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
    ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0;
  }
  ray.m_lambda_max = dir.dot(to - from);
}

class QueryGridTest : public ::testing::Test {
 protected:
  QueryGridTest() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}
  ~QueryGridTest() override {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  // Boxes of every size from 5 cm to 800 m spread over a few kilometres, a few lying far
  // out, and a few larger than any cell.
  void Populate(std::mt19937& rng, int count) {
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < count; ++i) {
      const float half = 0.025f * std::pow(16000.0f, unit(rng) * unit(rng));  // most are small
      const btVector3 halves(half * (0.2f + unit(rng)), half * (0.2f + unit(rng)), half * (0.2f + unit(rng)));
      btVector3 at(Spread(rng, 600), Spread(rng, 60), Spread(rng, 600));
      if (i % 97 == 0) at *= 800;  // hundreds of kilometres out
      Add(halves, at, unit(rng) * 3);
    }
    Add(btVector3(2e7f, 1, 2e7f), btVector3(0, -1, 0), 0);  // a ground larger than any cell
    Add(btVector3(5e6f, 5e6f, 5e6f), btVector3(1e7f, 0, 0), 0.3f);
  }

  static float Spread(std::mt19937& rng, float half) { return std::uniform_real_distribution<float>(-half, half)(rng); }

  void Add(const btVector3& halves, const btVector3& at, float angle) {
    shapes.push_back(std::make_unique<btBoxShape>(halves));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), angle), at));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }

  void Move(btCollisionObject& o, const btVector3& by) {
    btTransform pose = o.getWorldTransform();
    pose.getOrigin() += by;
    o.setWorldTransform(pose);
    world.updateSingleAabb(&o);
  }

  void RemoveAt(size_t i) {
    world.removeCollisionObject(objects[i].get());
    objects.erase(objects.begin() + static_cast<long>(i));
  }

  // The objects whose bounds the ray meets, by checking every one.
  std::set<const btBroadphaseProxy*> BruteRay(const btVector3& from, const btVector3& to) {
    Proxies ray;
    Aim(ray, from, to);
    std::set<const btBroadphaseProxy*> found;
    for (auto& o : objects) {
      const btBroadphaseProxy* p = o->getBroadphaseHandle();
      const btVector3 bounds[2] = {p->m_aabbMin, p->m_aabbMax};
      btScalar enter = 1;
      if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, enter, 0, ray.m_lambda_max)) found.insert(p);
    }
    return found;
  }

  // Those whose broadphase leaf (the bounds, grown ahead of a move) the ray meets.
  std::set<const btBroadphaseProxy*> BruteRayByLeaf(const btVector3& from, const btVector3& to) {
    Proxies ray;
    Aim(ray, from, to);
    std::set<const btBroadphaseProxy*> found;
    for (auto& o : objects) {
      const auto* p = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
      const btVector3 leaf[2] = {p->leaf->volume.Mins(), p->leaf->volume.Maxs()};
      btScalar enter = 1;
      if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, leaf, enter, 0, ray.m_lambda_max)) found.insert(p);
    }
    return found;
  }

  // The ray that takes objects: each once, those whose leaf it meets (here, where no leaf
  // has moved between the broadphase's trees, the boxes the grid keeps are the leaves),
  // which are all those whose bounds it meets and a few more.
  void CheckObjectRay(const btVector3& from, const btVector3& to) {
    Objects ray;
    Aim(ray, from, to);
    if (!broadphase.grid().RayTest(from, to, ray)) return;
    std::set<const btBroadphaseProxy*> found;
    for (const btCollisionObject* o : ray.found) EXPECT_TRUE(found.insert(o->getBroadphaseHandle()).second) << "an object called back twice";
    EXPECT_EQ(found, BruteRayByLeaf(from, to));
    for (const btBroadphaseProxy* p : BruteRay(from, to)) EXPECT_TRUE(found.count(p)) << "an object the ray meets was not called back";
  }

  // A ray that cuts itself at each object's bounds stops where checking every object does.
  void CheckNearestRay(const btVector3& from, const btVector3& to) {
    NearestBounds nearest;
    nearest.from = from;
    Aim(nearest, from, to);
    NearestBounds checked = nearest;
    for (auto& o : objects) checked.process(o->getBroadphaseHandle());
    EXPECT_TRUE(broadphase.grid().RayTest(from, to, nearest, btVector3(0, 0, 0), btVector3(0, 0, 0)));
    EXPECT_EQ(nearest.m_lambda_max, checked.m_lambda_max);
  }

  std::set<const btBroadphaseProxy*> BruteBox(const btVector3& lo, const btVector3& hi) {
    std::set<const btBroadphaseProxy*> found;
    for (auto& o : objects) {
      const btBroadphaseProxy* p = o->getBroadphaseHandle();
      if (TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) found.insert(p);
    }
    return found;
  }

  // Rays and boxes of all lengths and sizes, from where the objects are; returns how many
  // the grid answered.
  int CheckQueries(std::mt19937& rng, int count) {
    std::uniform_real_distribution<float> unit(0, 1);
    int answered = 0;
    for (int q = 0; q < count; ++q) {
      SCOPED_TRACE(q);
      const btVector3 from(Spread(rng, 650), Spread(rng, 70), Spread(rng, 650));
      btVector3 dir(Spread(rng, 1), Spread(rng, 1), Spread(rng, 1));
      if (q % 3 == 0) dir = btVector3(0, q % 2 ? -1 : 1, 0);  // straight up or down, as ground checks are
      if (dir.length2() < 1e-6f) dir = btVector3(1, 0, 0);
      const float length = 0.1f * std::pow(10000.0f, unit(rng) * unit(rng));  // 10 cm to 1 km, most of them short
      const btVector3 to = from + dir.normalized() * length;

      Proxies ray;
      Aim(ray, from, to);
      if (broadphase.grid().RayTest(from, to, ray, btVector3(0, 0, 0), btVector3(0, 0, 0))) {
        ++answered;
        std::vector<const btBroadphaseProxy*> sorted = ray.found;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "an object called back twice";
        EXPECT_EQ(std::set<const btBroadphaseProxy*>(sorted.begin(), sorted.end()), BruteRay(from, to)) << "length " << length;
        CheckObjectRay(from, to);

        SCOPED_TRACE(::testing::Message() << "length " << length);
        CheckNearestRay(from, to);
      }

      const btVector3 half(0.05f + unit(rng) * unit(rng) * 40, 0.05f + unit(rng) * unit(rng) * 10, 0.05f + unit(rng) * unit(rng) * 40);
      Boxes box;
      if (broadphase.grid().AabbTest(from - half, from + half, box)) {
        ++answered;
        std::vector<const btBroadphaseProxy*> sorted = box.found;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "an object called back twice";
        EXPECT_EQ(std::set<const btBroadphaseProxy*>(sorted.begin(), sorted.end()), BruteBox(from - half, from + half));
      }
    }
    return answered;
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  QueryBroadphase broadphase;
  btCollisionWorld world;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
};

TEST_F(QueryGridTest, FindsExactlyTheObjectsAQueryMeets) {
  std::mt19937 rng(7);
  Populate(rng, 3000);
  const int answered = CheckQueries(rng, 600);
  EXPECT_GT(answered, 400) << "short rays and small boxes are the grid's";
}

TEST_F(QueryGridTest, FollowsObjectsMovedRemovedAndAdded) {
  std::mt19937 rng(11);
  Populate(rng, 2000);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Small steps (within their cells, mostly), long jumps, and objects that grow or shrink.
    for (size_t i = 0; i < objects.size(); i += 3) Move(*objects[i], btVector3(Spread(rng, 0.3f), Spread(rng, 0.3f), Spread(rng, 0.3f)));
    for (size_t i = 1; i < objects.size(); i += 7) Move(*objects[i], btVector3(Spread(rng, 300), Spread(rng, 30), Spread(rng, 300)));
    for (size_t i = 2; i < objects.size(); i += 11) {
      auto* box = static_cast<btBoxShape*>(objects[i]->getCollisionShape());
      box->setLocalScaling(btVector3(1, 1, 1) * (0.1f + unit(rng) * 20));
      world.updateSingleAabb(objects[i].get());
    }
    for (int r = 0; r < 150; ++r) RemoveAt(static_cast<size_t>(unit(rng) * static_cast<float>(objects.size() - 1)));
    Populate(rng, 100);
    CheckQueries(rng, 200);
  }
  while (objects.size() > 3) RemoveAt(objects.size() / 2);
  CheckQueries(rng, 100);
  EXPECT_EQ(broadphase.grid().size(), objects.size());
}

// A tall pillar spans several cells along the ray, with a small box inside its far end:
// the pillar, met first, is found before the walk stops at the box.
TEST_F(QueryGridTest, ARayStoppingAtItsNearestHitMeetsLongObjectsFromTheirNearEnd) {
  Add(btVector3(0.5f, 5, 0.5f), btVector3(0, 5, 0), 0);     // the pillar, y 0..10
  Add(btVector3(0.5f, 0.25f, 0.5f), btVector3(0, 2.25f, 0), 0);  // y 2..2.5
  Add(btVector3(0.5f, 0.25f, 0.5f), btVector3(0, 7.75f, 0), 0);  // y 7.5..8
  Add(btVector3(5, 0.5f, 0.5f), btVector3(5, 20, 5), 0);     // a beam, x 0..10
  Add(btVector3(0.25f, 0.5f, 0.5f), btVector3(2.25f, 20, 5), 0);  // x 2..2.5
  const btBroadphaseProxy* pillar = objects[0]->getBroadphaseHandle();
  const btBroadphaseProxy* beam = objects[3]->getBroadphaseHandle();
  struct Case {
    btVector3 from, to;
    const btBroadphaseProxy* nearest;
  };
  const Case cases[] = {
      {{0.1f, 20, 0.1f}, {0.1f, -5, 0.1f}, pillar},  // down, into its top
      {{0.1f, -10, 0.1f}, {0.1f, 15, 0.1f}, pillar},  // up, into its bottom
      {{14, 20.1f, 5.1f}, {-6, 20.1f, 5.1f}, beam},  // along x, both ways
      {{-6, 20.1f, 5.1f}, {14, 20.1f, 5.1f}, beam},
  };
  for (const Case& c : cases) {
    NearestBounds ray;
    ray.from = c.from;
    Aim(ray, c.from, c.to);
    ASSERT_TRUE(broadphase.grid().RayTest(c.from, c.to, ray, btVector3(0, 0, 0), btVector3(0, 0, 0)));
    EXPECT_EQ(ray.nearest, c.nearest) << "from " << c.from.x() << ", " << c.from.y();
  }
}

// Rays slanting across the corner of eight coarse cells (x = y = z = 1), through a cluster
// of posts in two layers, in each cell and across each border: each post the ray meets is
// called back once, wherever its cells start, and a ray stopping at its nearest bounds
// stops where checking every post does.
TEST_F(QueryGridTest, RaysAcrossTheCornersOfCellsMeetEachObjectOnce) {
  for (int i = 0; i < 18; ++i)
    Add(btVector3(0.2f, 0.9f, 0.2f), btVector3(1 + 0.25f * (i % 3 - 1), i < 9 ? 0.9f : 1.95f, 1 + 0.25f * (i / 3 % 3 - 1)), 0);
  const btVector3 rays[][2] = {
      {{0.6f, 1.0f, 0.9f}, {1.4f, 1.0f, 1.1f}},  {{1.4f, 1.0f, 1.1f}, {0.6f, 1.0f, 0.9f}},    // along x, both ways
      {{0.9f, 1.0f, 0.6f}, {1.1f, 1.0f, 1.4f}},  {{1.1f, 1.0f, 1.4f}, {0.9f, 1.0f, 0.6f}},    // along z
      {{0.6f, 0.9f, 0.95f}, {1.4f, 1.1f, 1.05f}}, {{1.4f, 1.1f, 1.05f}, {0.6f, 0.9f, 0.95f}},  // rising across y = 1
      {{0.95f, 0.6f, 0.9f}, {1.05f, 1.4f, 1.1f}}, {{1.05f, 1.4f, 1.1f}, {0.95f, 0.6f, 0.9f}},  // up and down across x and z
  };
  for (const auto& ray : rays) {
    const btVector3 &from = ray[0], &to = ray[1];
    SCOPED_TRACE(::testing::Message() << "from " << from.x() << ", " << from.y() << ", " << from.z());
    Proxies all;
    Aim(all, from, to);
    ASSERT_TRUE(broadphase.grid().RayTest(from, to, all, btVector3(0, 0, 0), btVector3(0, 0, 0)));
    const std::set<const btBroadphaseProxy*> found(all.found.begin(), all.found.end());
    EXPECT_EQ(found.size(), all.found.size()) << "an object called back twice";
    EXPECT_EQ(found, BruteRay(from, to));
    CheckNearestRay(from, to);
  }
}

// A size of object the level holds only a few of is listed, not put into cells: moved
// while listed, they are in their new cells once more of their size arrive, and back in
// the list when most leave.
TEST_F(QueryGridTest, FewObjectsOfASizeAreListedThenCelledWhereTheyAre) {
  const btVector3 half(2, 2, 2);
  for (int i = 0; i < 3; ++i) Add(half, btVector3(i * 10.0f, 0, 0), 0);
  for (int i = 0; i < 3; ++i) Move(*objects[i], btVector3(0, 0, 100));
  for (int i = 0; i < 12; ++i) Add(half, btVector3(i * 10.0f, 0, -100), 0);  // into cells now
  const auto found = [&](const btVector3& at) {
    Boxes box;
    EXPECT_TRUE(broadphase.grid().AabbTest(at - btVector3(0.1f, 0.1f, 0.1f), at + btVector3(0.1f, 0.1f, 0.1f), box));
    return box.found.size() == 1 ? box.found.front() : nullptr;
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(found(btVector3(i * 10.0f, 0, 100)), objects[i]->getBroadphaseHandle()) << i;
    EXPECT_EQ(found(btVector3(i * 10.0f, 0, 0)), nullptr) << i;
  }
  while (objects.size() > 1) RemoveAt(0);  // back into the list
  EXPECT_EQ(found(btVector3(110, 0, -100)), objects[0]->getBroadphaseHandle());
}

// ---- rays along one column of cells ----------------------------------------------

// Records every call in order; stops at the nearest bounds it enters when asked to, as a
// nearest-hit ray does.
struct Calls : QueryGrid::ObjectRay {
  btVector3 from;
  bool stopAtNearest = false;
  std::vector<const void*> order;
  bool process(const btBroadphaseProxy* p) override {
    Call(p, p->m_aabbMin, p->m_aabbMax);
    return true;
  }
  void processObject(btCollisionObject& o) override {
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    Call(&o, p->m_aabbMin, p->m_aabbMax);
  }
  void Call(const void* what, const btVector3& lo, const btVector3& hi) {
    order.push_back(what);
    const btVector3 bounds[2] = {lo, hi};
    btScalar enter = 1;
    if (stopAtNearest && btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, enter, 0, m_lambda_max) && enter < m_lambda_max)
      m_lambda_max = std::max(enter, btScalar(0));
  }
};

struct ColumnRay {
  const char* name;
  btVector3 from, to;
  btVector3 sweep;  // half the box swept along the ray (zero: a plain ray)
};

// A short ray up or down walks its column of cells directly: whatever the callback and
// wherever the ray starts, it is called back with the same objects in the same order as
// the general walk, and a ray stopping at its nearest bounds stops at the same one.
class ColumnRayTest : public QueryGridTest {
 protected:
  // Several sizes of box, each numerous enough to be in cells: a ground (listed), a row
  // of small stacked blocks (the finest cells), posts, walkers' sizes and buildings.
  void BuildStreet() {
    Add(btVector3(500, 0.5f, 500), btVector3(0, -0.5f, 0), 0);
    for (int i = 0; i < 40; ++i) Add(btVector3(0.05f, 0.05f, 0.05f), btVector3(0.1f * (i % 4), 0.1f + 0.1f * (i / 4), 0), 0);
    for (int i = 0; i < 30; ++i) Add(btVector3(0.3f, 0.9f, 0.3f), btVector3(-6 + 1.3f * (i % 10), 0.9f, 2.0f * (i / 10) - 2), 0.2f * i);
    for (int i = 0; i < 30; ++i) Add(btVector3(3.5f, 4 + (i % 5) * 3.0f, 3.5f), btVector3(-30 + 12.0f * (i % 6), 4 + (i % 5) * 3.0f, -30 + 12.0f * (i / 6)), 0);
  }

  // The calls of one ray with the column walk, then with the general walk.
  static void Compare(QueryGrid& grid, const ColumnRay& ray) {
    for (const bool nearest : {false, true})
      for (const bool objects : {false, true}) {
        SCOPED_TRACE(::testing::Message() << (nearest ? "stopping at the nearest" : "all") << (objects ? ", objects" : ", proxies"));
        std::vector<const void*> orders[2];
        btScalar reached[2] = {};
        for (const bool columns : {true, false}) {
          Calls calls;
          calls.from = ray.from;
          calls.stopAtNearest = nearest;
          Aim(calls, ray.from, ray.to);
          grid.useColumns = columns;
          const bool answered = objects ? grid.RayTest(ray.from, ray.to, calls) : grid.RayTest(ray.from, ray.to, calls, -ray.sweep, ray.sweep);
          ASSERT_TRUE(answered);
          orders[columns].swap(calls.order);
          reached[columns] = calls.m_lambda_max;
        }
        grid.useColumns = true;
        EXPECT_EQ(orders[1], orders[0]);
        EXPECT_EQ(reached[1], reached[0]);
      }
  }
};

TEST_F(ColumnRayTest, ShortRaysUpAndDownMeetWhatTheGeneralWalkMeets) {
  BuildStreet();
  // A post two coarse cells tall, then a small box beside its top in the upper cell: met
  // from above, the post is called back from the upper cell, before the box.
  Add(btVector3(0.3f, 0.9f, 0.3f), btVector3(10, 0.9f, 10), 0);
  Add(btVector3(0.2f, 0.2f, 0.2f), btVector3(10, 1.5f, 10.2f), 0);
  const btVector3 none(0, 0, 0);
  const ColumnRay cases[] = {
      {"down past a post's top and the box beside it", {10.1f, 2.5f, 10.1f}, {10.1f, 0.3f, 10.1f}, none},
      {"up past them", {10.1f, 0.3f, 10.1f}, {10.1f, 2.5f, 10.1f}, none},
      {"a foot ray down onto the ground", {-3.4f, 0.55f, 1.7f}, {-3.4f, -0.45f, 1.7f}, none},
      {"down from inside a walker", {-6.0f, 1.2f, -2.0f}, {-6.0f, 0.2f, -2.0f}, none},
      {"down through the stacked blocks", {0.1f, 1.3f, 0.0f}, {0.1f, -0.2f, 0.0f}, none},
      {"up through the stacked blocks", {0.2f, -0.3f, 0.01f}, {0.2f, 1.4f, 0.01f}, none},
      {"down onto a building's roof", {-30, 9, -30}, {-30, 6, -30}, none},
      {"down from inside a building", {-18, 6, -18}, {-18, -1, -18}, none},
      {"nearly straight down", {-4.6f, 1.5f, -1.9f}, {-4.59f, 0.2f, -1.92f}, none},
      {"nearly straight up", {0.31f, 0.02f, 0.0f}, {0.3f, 1.1f, 0.005f}, none},
      {"starting on a cell border", {1.0f, 1.0f, 0.125f}, {1.0f, -0.5f, 0.125f}, none},
      {"starting on the finest cells' borders", {0.125f, 0.375f, -0.125f}, {0.125f, -0.125f, -0.125f}, none},
      {"ending on a cell border", {-3.0f, 3.0f, 1.0f}, {-3.0f, 1.0f, 1.0f}, none},
      {"missing everything", {200, 60, 200}, {200, 59, 200}, none},
      {"a tenth of a millimetre", {0.1f, 0.3f, 0.0f}, {0.1f, 0.2999f, 0.0f}, none},
      {"a swept box down", {-4.7f, 2.0f, 0.0f}, {-4.7f, 0.5f, 0.0f}, {0.01f, 0.01f, 0.01f}},
      // Not one column: these take the general walk whichever way.
      {"slanting across the finest cells", {0.2f, 0.8f, 0.1f}, {0.25f, -0.2f, 0.4f}, none},
      {"along the blocks, across the cells beside", {-0.2f, 0.3f, -0.1f}, {0.5f, 0.3f, 0.2f}, none},
      {"a swept box wider than a cell", {0.1f, 1.2f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.2f, 0.01f, 0.2f}},
  };
  for (const ColumnRay& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(broadphase.grid(), c);
  }
}

TEST_F(ColumnRayTest, ShortRaysUpAndDownAmongObjectsOfEverySize) {
  std::mt19937 rng(23);
  Populate(rng, 3000);
  for (int q = 0; q < 400; ++q) {
    SCOPED_TRACE(q);
    const btVector3 from(Spread(rng, 650), Spread(rng, 70), Spread(rng, 650));
    btVector3 dir(0, q % 2 ? -1 : 1, 0);
    if (q % 3 == 0) dir += btVector3(Spread(rng, 0.05f), 0, Spread(rng, 0.05f));  // nearly straight
    const btVector3 to = from + dir.normalized() * (0.05f + std::uniform_real_distribution<float>(0, 3)(rng));
    Compare(broadphase.grid(), {"random", from, to, btVector3(0, 0, 0)});
  }
}

TEST_F(QueryGridTest, LongRaysAndLargeBoxesAreLeftToTheTrees) {
  std::mt19937 rng(3);
  Populate(rng, 500);
  Proxies ray;
  const btVector3 from(0, 1, 0), to(3000, 1, 2000);
  Aim(ray, from, to);
  EXPECT_FALSE(broadphase.grid().RayTest(from, to, ray, btVector3(0, 0, 0), btVector3(0, 0, 0)));
  EXPECT_TRUE(ray.found.empty());
  // Through the broadphase, the trees answer it: the same objects (the trees may add some
  // whose loosened bounds the ray meets).
  Proxies viaTrees;
  Aim(viaTrees, from, to);
  broadphase.rayTest(from, to, viaTrees);
  const std::set<const btBroadphaseProxy*> found(viaTrees.found.begin(), viaTrees.found.end());
  for (const btBroadphaseProxy* p : BruteRay(from, to)) EXPECT_TRUE(found.count(p));
  Boxes box;
  EXPECT_FALSE(broadphase.grid().AabbTest(btVector3(-500, -500, -500), btVector3(500, 500, 500), box));
}

// ---- pairs -------------------------------------------------------------------------

constexpr btScalar kStep = 0.02f;  // s

struct PairMotion {
  const char* name;
  std::function<btVector3(int m, int s)> at;  // where mover m is at step s
};

btVector3 Start(int m) { return {-8 + 1.1f * static_cast<btScalar>(m % 12), 0.6f, -8 + 2.3f * static_cast<btScalar>(m / 12)}; }

const PairMotion kPairMotions[] = {
    {"walking", [](int m, int s) { return Start(m) + btVector3(1.4f * kStep * s, 0, 0); }},
    {"running in circles",
     [](int m, int s) {
       const btScalar a = 0.08f * s + m;
       return Start(m) + btVector3(std::sin(a), 0, std::cos(a)) * 3.0f;
     }},
    {"falling through the floor", [](int m, int s) { return Start(m) - btVector3(0, 0.5f * 9.81f * (kStep * s) * (kStep * s), 0); }},
    {"stopping and going", [](int m, int s) { return Start(m) + btVector3(0.05f * ((s / 10) % 2 ? s % 10 : 0) + 0.5f * (s / 20), 0, 0); }},
    {"teleporting every 7 steps", [](int m, int s) { return Start(m) + btVector3(static_cast<btScalar>((s / 7) % 5) * 4.1f, 0, 0); }},
    {"far faster than the lookahead", [](int m, int s) { return Start(m) + btVector3(0.9f * s - 25, 0, 0.1f * m); }},
    {"jittering in place", [](int m, int s) { return Start(m) + btVector3(0.001f * ((s + m) % 3), 0, 0); }},
};

// A world of statics (a ground, posts of several sizes, a wall of small bricks) and movers
// of two sizes, its broadphase finding a moved leaf's pairs from the grid or from the trees.
struct PairWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  QueryBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::map<const btBroadphaseProxy*, int> index;
  std::vector<btCollisionObject*> movers;
  static constexpr int kMovers = 48;

  explicit PairWorld(bool grid) {
    broadphase.useGrid = grid;
    Add(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)), {0, -0.5f, 0});
    for (int i = 0; i < 600; ++i) {
      const btScalar half = 0.2f + 0.3f * static_cast<btScalar>(i % 7);
      Add(std::make_unique<btBoxShape>(btVector3(half, 1 + half, half)), {-30 + 2.5f * (i % 24), 1, -30 + 2.5f * (i / 24)});
    }
    for (int i = 0; i < 200; ++i) Add(std::make_unique<btBoxShape>(btVector3(0.1f, 0.05f, 0.2f)), {-9 + 0.21f * (i % 40), 0.05f + 0.1f * (i / 40), 3});
    for (int m = 0; m < kMovers; ++m) {
      if (m % 2) Add(std::make_unique<btSphereShape>(0.3f), Start(m));
      else Add(std::make_unique<btBoxShape>(btVector3(0.3f, 0.9f, 0.3f)), Start(m));
      movers.push_back(objects.back().get());
    }
  }
  ~PairWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  void Add(std::unique_ptr<btCollisionShape> shape, const btVector3& at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addCollisionObject(o.get());
    index[o->getBroadphaseHandle()] = static_cast<int>(objects.size());
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
  // A mover that stays put is not updated, as a world leaves a body at rest: its leaf joins
  // the fixed tree, and leaves it when it moves again.
  void Move(int m, const btVector3& at) {
    btCollisionObject& o = *movers[m];
    if (o.getWorldTransform().getOrigin() == at) return;
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.updateSingleAabb(&o);
  }
  // The pairs whose leaves overlap after a pass (Bullet lets go of the others a share at a
  // time, in the order it holds them, which is the order they were found in).
  std::set<std::pair<int, int>> Pairs() {
    broadphase.calculateOverlappingPairs(&dispatcher);
    std::set<std::pair<int, int>> pairs;
    btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
      const auto* p = static_cast<const btDbvtProxy*>(array[i].m_pProxy0);
      const auto* q = static_cast<const btDbvtProxy*>(array[i].m_pProxy1);
      if (!Intersect(p->leaf->volume, q->leaf->volume)) continue;
      const int a = index.at(p), b = index.at(q);
      pairs.insert({std::min(a, b), std::max(a, b)});
    }
    return pairs;
  }
};

TEST(QueryGridPairsTest, AMovedLeafFindsTheTreesPairsFromTheCells) {
  constexpr int kSteps = 100;
  for (const PairMotion& c : kPairMotions) {
    SCOPED_TRACE(c.name);
    PairWorld cells(true), trees(false);
    size_t moverPairs = 0;
    for (int s = 1; s <= kSteps; ++s) {
      SCOPED_TRACE(s);
      for (int m = 0; m < PairWorld::kMovers; ++m) {
        cells.Move(m, c.at(m, s));
        trees.Move(m, c.at(m, s));
      }
      const auto found = cells.Pairs();
      ASSERT_EQ(found, trees.Pairs());
      for (const auto& [a, b] : found) moverPairs += b >= static_cast<int>(cells.objects.size()) - PairWorld::kMovers;
    }
    EXPECT_GT(moverPairs, size_t{kSteps}) << "the movers meet things";
  }
}

}  // namespace
}  // namespace sky::test
