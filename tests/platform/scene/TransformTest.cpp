// World poses read from the cache match the parent chain after every kind of change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "EngineFixture.h"

namespace sky {
namespace {

// The world pose computed from scratch through the parent chain, never cached.
struct Reference {
  Matrix4 matrix;
  Quaternion rotation;
  Vector3 scale;
};
// Walks up to the root and multiplies on the way back down, using only local values. It never asks
// for a world pose, so a stale cache cannot spoil the expected result.
Reference Uncached(const Transform& t) {
  const Matrix4 local = Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  if (!t.parent()) return {local, t.localRotation(), t.localScale()};
  const Reference up = Uncached(*t.parent());
  // The rotation is normalized at each level so that rounding does not build up in deep chains.
  // The scale is the product of the local scales, component by component, and is not taken from
  // the matrix, where rotation and uneven scale mix into shear.
  return {up.matrix * local, (up.rotation * t.localRotation()).Normalized(), Vector3::Scale(up.scale, t.localScale())};
}

// Used as a relative tolerance with a floor: the comparisons below multiply it by one plus the
// size of the expected value, so an expected 9 may be off by 0.01 and an expected 0 by 0.001.
constexpr float kTolerance = 1e-3f;

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "o" + std::to_string(i) here.
std::string ObjectName(int i) {
  std::string name = "o";
  name += std::to_string(i);
  return name;
}

// Compares each form in which a transform gives its world pose: position, rotation, scale and the
// full matrix. Reading them may also refresh the cache, so a call to this helper can change what
// later reads find already computed.
void ExpectMatchesChain(const Transform& t, const std::string& context) {
  SCOPED_TRACE(context + ", object " + t.gameObject().name());
  const Reference ref = Uncached(t);
  const Vector3 p = t.position(), refP = ref.matrix.MultiplyPoint({0, 0, 0});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], refP[k], kTolerance * (1 + std::abs(refP[k])));
  // Opposite quaternions describe the same rotation, so the absolute value of the dot product is
  // what must be close to one.
  EXPECT_GT(std::abs(Quaternion::Dot(t.rotation(), ref.rotation)), 1 - kTolerance);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(t.lossyScale()[k], ref.scale[k], kTolerance * (1 + std::abs(ref.scale[k])));
  const Matrix4 m = t.localToWorldMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], ref.matrix.m[i], kTolerance * (1 + std::abs(ref.matrix.m[i])));
}

TEST(TransformTest, MovingAParentMovesEveryDescendantAlreadyRead) {
  test::EngineFixture world;
  SceneObject* root = world.Create("root");
  SceneObject* mid = world.Create("mid", root);
  SceneObject* leaf = world.Create("leaf", mid);
  SceneObject* sibling = world.Create("sibling", root);
  mid->transform().SetLocalPosition({0, 1, 0});
  leaf->transform().SetLocalPosition({0, 0, 2});
  // This read matters beyond its check: it leaves a computed pose in the leaf, so the moves below
  // have something stale to replace.
  EXPECT_EQ(leaf->transform().position(), Vector3(0, 1, 2));  // cached now
  // The stamps are taken after the setup and before the root moves, so an increase can come only
  // from the changes that follow.
  const uint64_t siblingStamp = sibling->transform().changeStamp();
  const uint64_t leafStamp = leaf->transform().changeStamp();

  // Nothing touches the leaf itself; its new position (10, 1, 2) is its old one plus the root's
  // move.
  root->transform().SetPosition({10, 0, 0});
  EXPECT_EQ(leaf->transform().position(), Vector3(10, 1, 2));
  root->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  ExpectMatchesChain(leaf->transform(), "after turning the root");
  root->transform().SetLocalScale({2, 2, 2});
  EXPECT_EQ(leaf->transform().lossyScale(), Vector3(2, 2, 2));
  ExpectMatchesChain(leaf->transform(), "after scaling the root");
  EXPECT_GT(leaf->transform().changeStamp(), leafStamp);

  mid->transform().SetLocalPosition({0, 3, 0});  // a move below the root leaves the sibling alone
  // Compares the stamps of two different transforms, which works only if a later change gets a
  // larger number wherever it happens. The root's moves reached both, and the last one reached
  // only the leaf.
  EXPECT_GT(leaf->transform().changeStamp(), sibling->transform().changeStamp());
  EXPECT_GT(sibling->transform().changeStamp(), siblingStamp);  // it did follow the root's moves
}

// Moves one child between two parents in both ways. The new parent is turned by 45 degrees and
// scaled by three, so keeping the world pose takes a real conversion of position, rotation and
// scale.
TEST(TransformTest, ReparentingKeepsTheChosenPoseAndFollowsTheNewParent) {
  test::EngineFixture world;
  SceneObject* a = world.Create("a");
  SceneObject* b = world.Create("b");
  SceneObject* child = world.Create("child", a);
  a->transform().SetPosition({5, 0, 0});
  b->transform().SetPositionAndRotation({0, 0, 5}, Quaternion::Euler(0, 45, 0));
  b->transform().SetLocalScale({3, 3, 3});
  child->transform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(child->transform().position(), Vector3(6, 0, 0));

  child->transform().SetParent(&b->transform());  // world pose stays
  EXPECT_NEAR((child->transform().position() - Vector3(6, 0, 0)).Magnitude(), 0, 1e-4f);
  EXPECT_GT(std::abs(Quaternion::Dot(child->transform().rotation(), Quaternion{})), 1 - 1e-5f);
  // A world scale of one under a parent scaled by three means that the child's local scale became
  // about one third.
  EXPECT_NEAR((child->transform().lossyScale() - Vector3::One()).Magnitude(), 0, 1e-4f);
  ExpectMatchesChain(child->transform(), "kept world pose");
  // After the switch the child has to follow its new parent; a link left to the old one would show
  // here.
  b->transform().SetPosition({0, 0, 0});
  ExpectMatchesChain(child->transform(), "new parent moved");

  child->transform().SetParent(&a->transform(), false);  // local pose stays
  ExpectMatchesChain(child->transform(), "kept local pose");
  a->transform().SetPosition({0, 7, 0});
  ExpectMatchesChain(child->transform(), "old parent moved again");
}

// Random forests of up to 6 levels, with random changes anywhere, read in random order
// between changes: every read equals the uncached chain.
struct RandomCase {
  // Fixed seeds make a failing case repeatable with the same standard library. The random
  // distributions are not specified to give the same values in each library.
  unsigned seed;
  int objects;
  int changes;
};
class RandomHierarchyTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomHierarchyTest, EveryReadEqualsTheUncachedChain) {
  const RandomCase& rc = GetParam();
  test::EngineFixture world;
  std::mt19937 rng(rc.seed);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // Returns an index from 0 to n - 1. n must not be zero, because n - 1 would wrap around to a
  // huge bound.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto vec = [&](float lo, float hi) { return Vector3(uniform(lo, hi), uniform(lo, hi), uniform(lo, hi)); };
  auto turn = [&] { return Quaternion::Euler(vec(-180, 180)); };

  std::vector<SceneObject*> objects;
  std::vector<int> depth;
  for (int i = 0; i < rc.objects; ++i) {
    size_t parent = objects.empty() ? 0 : pick(objects.size());
    // The empty check comes first because depth[parent] does not exist for the first object. Roots
    // have depth 0 and a parent of depth 5 is refused, which gives six levels; about one object in
    // five becomes a root anyway.
    const bool root = objects.empty() || depth[parent] >= 5 || pick(5) == 0;
    objects.push_back(world.Create(ObjectName(i), root ? nullptr : objects[parent]));
    depth.push_back(root ? 0 : depth[parent] + 1);
    objects.back()->transform().SetLocalPosition(vec(-3, 3));
    objects.back()->transform().SetLocalRotation(turn());
    // Scales stay between 0.5 and 2, away from zero, since setting a world pose under a parent of
    // zero scale has no solution.
    objects.back()->transform().SetLocalScale(vec(0.5f, 2));
  }
  for (int change = 0; change < rc.changes; ++change) {
    Transform& t = objects[pick(objects.size())]->transform();
    switch (pick(8)) {
      case 0: t.SetLocalPosition(vec(-3, 3)); break;
      case 1: t.SetLocalRotation(turn()); break;
      case 2: t.SetLocalScale(vec(0.5f, 2)); break;
      case 3: t.SetPosition(vec(-10, 10)); break;
      case 4: t.SetRotation(turn()); break;
      // One time in four the object becomes a root. The chosen parent can also be the object
      // itself or one of its descendants, which must leave the hierarchy intact. The depth limit
      // applies only while the forest is built, so chains can grow longer here.
      case 5: t.SetParent(pick(4) == 0 ? nullptr : &objects[pick(objects.size())]->transform(), pick(2) == 0); break;
      case 6: t.SetLocalPositionAndRotation(vec(-3, 3), turn()); break;
      default: t.Rotate(vec(-30, 30), pick(2) == 0); break;
    }
    // Only three objects are read after each change, so others carry stale poses through several
    // changes before they are looked at.
    for (int reads = 0; reads < 3; ++reads)
      ExpectMatchesChain(objects[pick(objects.size())]->transform(), "change " + std::to_string(change));
  }
  // Catches objects that the random reads happened to miss since they were last changed.
  for (SceneObject* o : objects) ExpectMatchesChain(o->transform(), "at the end");
}

// The same forests, some objects watched: after every change, exactly the changed
// transform and its descendants have a new change stamp, and every watched one among them
// is queued as moved (the others stay as they were); the queue is cleared now and then,
// as physics does every step.
TEST_P(RandomHierarchyTest, AChangeReachesTheStampsAndTheQueueOfExactlyItsSubtree) {
  const RandomCase& rc = GetParam();
  test::EngineFixture world;
  Scene& scene = world.scene();
  std::mt19937 rng(rc.seed + 1000);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto vec = [&](float lo, float hi) { return Vector3(uniform(lo, hi), uniform(lo, hi), uniform(lo, hi)); };
  auto turn = [&] { return Quaternion::Euler(vec(-180, 180)); };

  std::vector<SceneObject*> objects;
  // The test's own count of watches for each object. Watches add up: an object watched twice is
  // still watched after one Unwatch.
  std::vector<int> watches;
  for (int i = 0; i < rc.objects; ++i) {
    const bool root = objects.empty() || pick(4) == 0;
    objects.push_back(world.Create(ObjectName(i), root ? nullptr : objects[pick(objects.size())]));
    objects.back()->transform().SetLocalPosition(vec(-3, 3));
    watches.push_back(0);
    if (pick(3) == 0) {
      objects.back()->transform().Watch();
      watches.back() = 1;
    }
  }
  // A plain search through the scene's list, compared by address. It does not modify the queue, so
  // it can be asked before and after a change.
  auto queued = [&](const Transform& t) {
    const auto& moved = scene.movedTransforms();
    return std::find(moved.begin(), moved.end(), &t) != moved.end();
  };
  for (int change = 0; change < rc.changes; ++change) {
    SCOPED_TRACE("change " + std::to_string(change));
    if (pick(6) == 0) scene.ClearMovedTransforms();
    if (pick(3) == 0)  // reads in between leave some poses clean, some stale
      for (int reads = 0; reads < 4; ++reads) (void)objects[pick(objects.size())]->transform().position();
    // Stamps and queue membership are recorded for each object before the change, because the
    // claim covers the untouched ones as well.
    std::vector<uint64_t> stamps;
    std::vector<bool> wasQueued;
    for (SceneObject* o : objects) {
      stamps.push_back(o->transform().changeStamp());
      wasQueued.push_back(queued(o->transform()));
    }
    const size_t index = pick(objects.size());
    Transform& t = objects[index]->transform();
    bool changes = true;
    switch (pick(7)) {
      case 0: t.SetLocalPosition(vec(-3, 3)); break;
      case 1: t.SetRotation(turn()); break;
      case 2: t.SetLocalScale(vec(0.5f, 2)); break;
      case 3: {
        Transform* to = pick(3) == 0 ? nullptr : &objects[pick(objects.size())]->transform();
        // Worked out before the call, while the old parent is still in place. Three choices change
        // nothing: the present parent, which includes null for a root, the object itself, and a
        // descendant. IsChildOf counts a transform as its own child, so it covers the last two.
        changes = to != t.parent() && !(to && to->IsChildOf(&t));  // else refused: nothing happens
        t.SetParent(to, pick(2) == 0);
        break;
      }
      case 4:
        t.Watch();
        ++watches[index];
        // Watching moves nothing, so there is no subtree to check. The continue goes on to the
        // next round of the outer loop and does not merely leave the switch.
        continue;
      case 5:
        // Unwatch is called only when a matching Watch came before it, which keeps the two counts
        // in step.
        if (watches[index] > 0) {
          t.Unwatch();
          --watches[index];
          // An object that was queued stays queued while another watch remains and leaves the
          // queue with its last one.
          EXPECT_EQ(queued(t), watches[index] > 0 && wasQueued[index]);
        }
        continue;
      default: t.SetLocalPositionAndRotation(vec(-3, 3), turn()); break;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      const Transform& o = objects[i]->transform();
      SCOPED_TRACE("object " + o.gameObject().name() + ", changed " + t.gameObject().name());
      // Asked after the change, which is sound because a transform keeps its own subtree when it
      // moves. The changed transform itself is included.
      const bool below = changes && o.IsChildOf(&t);
      // The new stamp must be larger and not just different, so a reader can compare it with one
      // it kept earlier.
      if (below) EXPECT_GT(o.changeStamp(), stamps[i]);
      else EXPECT_EQ(o.changeStamp(), stamps[i]);
      // An object already in the queue stays there whatever changes; one that was not enters only
      // if it is watched and lies in the changed subtree.
      EXPECT_EQ(queued(o), wasQueued[i] || (below && watches[i] > 0));
      // The root has to be right for the whole subtree after a reparent. Comparing each object's
      // root with its parent's root checks this link by link up to the top.
      EXPECT_EQ(o.root(), o.parent() ? o.parent()->root() : &o);
    }
  }
  for (SceneObject* o : objects) ExpectMatchesChain(o->transform(), "at the end");
}

// The same forests with objects destroyed among the changes (a destroyed object takes its
// subtree): marks still reach every remaining descendant of a changed transform, and
// reparenting across what is left keeps every read equal to the uncached chain.
TEST_P(RandomHierarchyTest, DestroyingObjectsLeavesTheRestMarkedRight) {
  const RandomCase& rc = GetParam();
  test::EngineFixture world;
  std::mt19937 rng(rc.seed + 3000);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto vec = [&](float lo, float hi) { return Vector3(uniform(lo, hi), uniform(lo, hi), uniform(lo, hi)); };

  // Handles are kept instead of pointers because destroying one object also ends its descendants.
  // A handle to any of them then tests false, and the test need not work out which ones went.
  std::vector<Handle<SceneObject>> objects;
  // Twice as many objects as in the other tests, since the destructions use them up over the run.
  for (int i = 0; i < rc.objects * 2; ++i) {
    SceneObject* parent = objects.empty() || pick(4) == 0 ? nullptr : objects[pick(objects.size())].get();
    objects.emplace_back(world.Create(ObjectName(i), parent));
    objects.back()->transform().SetLocalPositionAndRotation(vec(-3, 3), Quaternion::Euler(vec(-180, 180)));
  }
  // Collects the survivors as plain pointers. The result is good only until the next destruction
  // and must be gathered again after it.
  auto live = [&] {
    std::vector<SceneObject*> out;
    for (const auto& h : objects)
      if (h) out.push_back(h.get());
    return out;
  };
  for (int change = 0; change < rc.changes; ++change) {
    const std::string context = "change " + std::to_string(change);
    std::vector<SceneObject*> left = live();
    // With fewer than two objects left there is nothing to move between parents, so the run ends
    // early.
    if (left.size() < 2) break;
    // Reads before the change make some poses current and leave others stale, so marking has to
    // work from a mixture of both.
    for (int reads = 0; reads < 3; ++reads) (void)left[pick(left.size())]->transform().position();
    SceneObject* o = left[pick(left.size())];
    switch (pick(4)) {
      case 0:
        world.scene().Destroy(o);
        // The frame lets the destruction take effect before the survivors are gathered and read.
        world.Frames(1);
        break;
      case 1: o->transform().SetParent(pick(3) == 0 ? nullptr : &left[pick(left.size())]->transform(), pick(2) == 0); break;
      default: o->transform().SetLocalPosition(vec(-3, 3)); break;
    }
    // The old list may hold the destroyed object and its descendants, so it is replaced before
    // anything is read.
    left = live();
    // The last tree can vanish in one go, and the empty check keeps pick from being called with
    // zero.
    for (int reads = 0; reads < 3 && !left.empty(); ++reads) ExpectMatchesChain(left[pick(left.size())]->transform(), context);
  }
  for (SceneObject* o : live()) ExpectMatchesChain(o->transform(), "at the end");
}

// A cached world matrix is the parent's times the local one, composed as Matrix4 does it,
// to the bit: what other code computes from the same poses agrees exactly.
TEST(TransformTest, AWorldMatrixIsTheParentsTimesTheLocalOneToTheBit) {
  struct Case {
    const char* what;
    Vector3 parentPosition, parentEuler, parentScale;
    Vector3 position, euler, scale;
  };
  const Case cases[] = {
      {"identity under identity", {}, {}, {1, 1, 1}, {}, {}, {1, 1, 1}},
      {"moved and turned", {1, 2, 3}, {10, 20, 30}, {1, 1, 1}, {-0.5f, 0.25f, 4}, {-40, 95, 170}, {1, 1, 1}},
      {"scaled unevenly on both", {0, -3, 7}, {0, 90, 0}, {2, 0.5f, 1.5f}, {1, 1, 1}, {33, -12, 5}, {0.3f, 3, 1.1f}},
      {"mirrored parent", {5, 0, 0}, {0, 45, 0}, {-1, 1, 1}, {0, 1, 0}, {0, 0, 60}, {1, 2, 1}},
      {"tiny and huge", {1e4f, 0, -1e4f}, {89, 0, 0}, {1e-3f, 1e-3f, 1e-3f}, {1e3f, 2, 3}, {0, 179, 0}, {1e3f, 1, 1}},
  };
  test::EngineFixture world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* parent = world.Create("parent");
    SceneObject* child = world.Create("child", parent);
    parent->transform().SetLocalPositionAndRotation(c.parentPosition, Quaternion::Euler(c.parentEuler));
    parent->transform().SetLocalScale(c.parentScale);
    child->transform().SetLocalPositionAndRotation(c.position, Quaternion::Euler(c.euler));
    child->transform().SetLocalScale(c.scale);
    const Transform& t = child->transform();
    // The expected matrix is built from the parent's cached matrix with the same two functions for
    // composing and multiplying. A formula that is equal on paper but rounds in another order
    // would differ in the last bits.
    const Matrix4 expected = parent->transform().localToWorldMatrix().MultiplyAffine(
        Matrix4::TRSOfUnitRotation(t.localPosition(), t.localRotation(), t.localScale()));
    const Matrix4 cached = t.localToWorldMatrix();
    // The bytes are compared because == treats 0 and -0 as equal, while the promise here covers
    // each bit.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(std::memcmp(&cached.m[i], &expected.m[i], sizeof(float)), 0) << "entry " << i;
    EXPECT_EQ(t.position(), expected.Translation());
    // The child goes with its parent, so one call clears up the pair before the next case creates
    // objects of the same names.
    world.scene().Destroy(parent);
  }
}

// The numbers are the seed, the count of objects and the count of changes. One list serves all
// three random tests, each adding its own offset to the seed or none, so they draw different
// sequences. The case with three objects makes refused and repeated reparenting frequent, and the
// one with sixty gives wide subtrees.
INSTANTIATE_TEST_SUITE_P(Forests, RandomHierarchyTest,
                         ::testing::Values(RandomCase{1, 8, 60}, RandomCase{7, 30, 200}, RandomCase{42, 60, 300},
                                           RandomCase{99, 3, 40}));

}  // namespace
}  // namespace sky
