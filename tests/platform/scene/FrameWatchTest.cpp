// The once-a-frame reader of moved objects: everything that moved a watched object is
// handed over once, whoever else cleared the scene's queue in between, and nothing that
// left the watch, or the scene, is handed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "EngineFixture.h"

namespace sky {
namespace {

std::vector<SceneObject*> Take(Scene& scene) {
  std::vector<SceneObject*> out;
  scene.TakeFrameMoved([&](SceneObject& o) { out.push_back(&o); });
  return out;
}

bool Has(const std::vector<SceneObject*>& list, const SceneObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

struct Yard {
  SceneObject* parent;
  SceneObject* watched;  // a child of parent, watched for the frame reader
  SceneObject* other;    // watched by the queue's own reader only
};

struct WatchCase {
  const char* name;
  std::function<void(Scene&, Yard&)> change;
  bool reported;
};

TEST(FrameWatchTest, EveryChangeOfAWatchedObjectIsHandedOverOnce) {
  const std::vector<WatchCase> cases = {
      {"nothing", [](Scene&, Yard&) {}, false},
      {"moved", [](Scene&, Yard& y) { y.watched->transform().SetLocalPosition({1, 0, 0}); }, true},
      {"parent rotated", [](Scene&, Yard& y) { y.parent->transform().SetLocalRotation(Quaternion::Euler(0, 30, 0)); },
       true},
      {"scaled, then the queue cleared by its other reader",
       [](Scene& s, Yard& y) {
         y.watched->transform().SetLocalScale({2, 2, 2});
         s.ClearMovedTransforms();
       },
       true},
      {"moved twice across two clears",
       [](Scene& s, Yard& y) {
         y.parent->transform().SetLocalPosition({0, 3, 0});
         s.ClearMovedTransforms();
         y.watched->transform().SetLocalPosition({0, 0, 4});
         s.ClearMovedTransforms();
       },
       true},
      {"reparented", [](Scene&, Yard& y) { y.watched->transform().SetParent(&y.other->transform()); }, true},
      {"another object moved", [](Scene&, Yard& y) { y.other->transform().SetLocalPosition({5, 0, 0}); }, false},
      {"moved, then unwatched",
       [](Scene& s, Yard& y) {
         y.watched->transform().SetLocalPosition({1, 1, 1});
         s.ClearMovedTransforms();
         s.UnwatchForFrame(*y.watched);
       },
       false},
  };
  for (const WatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::EngineFixture world;
    Scene& scene = world.scene();
    Yard y{world.Create("Parent"), nullptr, world.Create("Other")};
    y.watched = world.Create("Watched", y.parent);
    y.other->transform().Watch();
    scene.WatchForFrame(*y.watched);
    EXPECT_TRUE(Has(Take(scene), y.watched)) << "the watch's start is handed over";
    EXPECT_TRUE(Take(scene).empty());
    c.change(scene, y);
    const std::vector<SceneObject*> taken = Take(scene);
    EXPECT_EQ(Has(taken, y.watched), c.reported);
    EXPECT_FALSE(Has(taken, y.other));
    EXPECT_TRUE(Take(scene).empty()) << "handed over once";
    // The queue's own reader still sees what it watches, whatever the frame reader took.
    y.other->transform().SetLocalPosition({9, 9, 9});
    (void)Take(scene);
    const auto& queue = scene.movedTransforms();
    EXPECT_NE(std::find(queue.begin(), queue.end(), &y.other->transform()), queue.end());
  }
}

// An object both readers watch stays in the queue for the other reader after a take
// (and is handed over again until that reader clears it); one only the frame reader
// watches leaves it, so a scene whose queue nobody clears does not hand it over again.
TEST(FrameWatchTest, ATakeLeavesTheQueueToItsOtherReader) {
  test::EngineFixture world;
  Scene& scene = world.scene();
  SceneObject* shared = world.Create("Shared");
  SceneObject* own = world.Create("Own");
  shared->transform().Watch();
  scene.WatchForFrame(*shared);
  scene.WatchForFrame(*own);
  scene.ClearMovedTransforms();
  (void)Take(scene);
  shared->transform().SetLocalPosition({1, 0, 0});
  own->transform().SetLocalPosition({1, 0, 0});
  const std::vector<SceneObject*> taken = Take(scene);
  EXPECT_TRUE(Has(taken, shared));
  EXPECT_TRUE(Has(taken, own));
  const auto& queue = scene.movedTransforms();
  EXPECT_NE(std::find(queue.begin(), queue.end(), &shared->transform()), queue.end());
  EXPECT_EQ(std::find(queue.begin(), queue.end(), &own->transform()), queue.end());
  EXPECT_FALSE(Has(Take(scene), own));
  scene.ClearMovedTransforms();
  EXPECT_TRUE(Has(Take(scene), shared)) << "the other reader's clear hands it over";
  EXPECT_TRUE(Take(scene).empty());
  own->transform().SetLocalPosition({2, 0, 0});
  EXPECT_TRUE(Has(Take(scene), own)) << "a later move is seen again";
}

// Watches are counted: the object is reported until the last one ends.
TEST(FrameWatchTest, WatchesAreCounted) {
  test::EngineFixture world;
  Scene& scene = world.scene();
  SceneObject* o = world.Create("Twice");
  scene.WatchForFrame(*o);
  scene.WatchForFrame(*o);
  (void)Take(scene);
  scene.UnwatchForFrame(*o);
  o->transform().SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(Has(Take(scene), o));
  scene.UnwatchForFrame(*o);
  scene.UnwatchForFrame(*o);  // one too many does nothing
  o->transform().SetLocalPosition({2, 0, 0});
  EXPECT_TRUE(Take(scene).empty());
  EXPECT_TRUE(scene.movedTransforms().empty());
}

// An object freed while it waits to be handed over is not handed over (and not read).
TEST(FrameWatchTest, ADestroyedObjectIsNotHandedOver) {
  test::EngineFixture world;
  Scene& scene = world.scene();
  SceneObject* parent = world.Create("Parent");
  SceneObject* child = world.Create("Child", parent);
  SceneObject* kept = world.Create("Kept");
  scene.WatchForFrame(*child);
  scene.WatchForFrame(*kept);
  (void)Take(scene);
  parent->transform().SetLocalPosition({1, 0, 0});
  kept->transform().SetLocalPosition({1, 0, 0});
  scene.ClearMovedTransforms();  // both now wait for the frame reader alone
  scene.Destroy(parent);
  world.Frames(1);
  const std::vector<SceneObject*> taken = Take(scene);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0], kept);
}

}  // namespace
}  // namespace sky
