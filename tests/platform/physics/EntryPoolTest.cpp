// The cells the physics world keeps its entries in (entry, Bullet object and shape side by
// side), the room for a shape in a cell, and the world's bodies and colliders living in
// them: made, destroyed in any order, made again, more of them than a block holds.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/EntryPool.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/ShapeSpace.h"

namespace sky::test {
namespace {

// Addresses are compared as integers because ordering pointers into unrelated objects with < is
// unspecified in C++.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The range is half open: the cell's first byte counts as inside, the byte at cell + bytes does
// not.
bool Inside(const void* p, const void* cell, size_t bytes) { return Address(p) >= Address(cell) && Address(p) < Address(cell) + bytes; }

TEST(EntryPoolTest, CellsFollowOneAnotherInBlocksAndFreedOnesAreReused) {
  EngineFixture world;
  SceneObject* o = world.Create("O");
  // Kept small so that 2 * 4 + 1 = 9 entries are enough to fill two blocks and begin a third.
  constexpr size_t kPerBlock = 4;
  EntryPool pool(sizeof(btRigidBody), kPerBlock);
  ASSERT_EQ(pool.cellBytes() % EntryPool::kCellAlign, 0u);
  ASSERT_GE(pool.cellBytes(), sizeof(PhysicsEntry) + sizeof(btRigidBody) + EntryPool::kShapeBytes);

  // Declared after the pool, so the handles are destroyed first and give their cells back while
  // the pool still exists.
  std::vector<EntryPool::Handle> entries;
  for (size_t i = 0; i < 2 * kPerBlock + 1; ++i) entries.push_back(pool.Make(PhysicsEntry::Kind::Body, *o, nullptr));
  EXPECT_EQ(pool.liveCount(), entries.size());
  EXPECT_EQ(pool.blockCount(), 3u) << "two full blocks and one begun";
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Address(entries[i].get()) % EntryPool::kCellAlign, 0u);
    EXPECT_TRUE(pool.Owns(entries[i].get()));
    // Entries 0, 4 and 8 begin a block, and nothing ties one block's address to the last one's.
    // Skipping them also keeps i - 1 from wrapping at 0.
    if (i % kPerBlock != 0) {
      EXPECT_EQ(Address(entries[i].get()), Address(entries[i - 1].get()) + pool.cellBytes()) << "made in order, side by side";
    }
  }

  // The Bullet object and the shape are made in the entry's own cell.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
  PhysicsEntry& first = *entries.front();
  // The entry owns the body through its native member; the pointer returned here is only for
  // looking at it. The body is made without a shape and gets one further down, once that is built
  // in the same cell.
  auto* body = pool.BuildNative<btRigidBody>(first, info);
  EXPECT_EQ(first.native.get(), body);
  EXPECT_TRUE(Inside(body, &first, pool.cellBytes()));
  // Checks the body's last byte as well as its first, so the whole object is known to lie within
  // the cell.
  EXPECT_TRUE(Inside(reinterpret_cast<const char*>(body) + sizeof(btRigidBody) - 1, &first, pool.cellBytes()));
  EXPECT_EQ(pool.CellOf(body), &first) << "the cell is found from the Bullet object";
  first.shape = MakeShape<btBoxShape>(&first.shapeSpace, btVector3(1, 2, 3));
  EXPECT_TRUE(Inside(first.shape.get(), &first, pool.cellBytes()));
  EXPECT_FALSE(Inside(first.shape.get(), body, sizeof(btRigidBody))) << "the shape's room is past the object";
  body->setCollisionShape(first.shape.get());
  btVector3 lo, hi;
  // btBoxShape takes half extents, so a box made with (1, 2, 3) reaches y = 2 at the identity
  // transform.
  body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  EXPECT_NEAR(hi.y(), 2, 0.1f) << "the shape built in place is the box asked for";

  // A freed cell is the next one handed out; the pool does not grow for it.
  PhysicsEntry* third = entries[2].get();
  entries[2].reset();
  EXPECT_EQ(pool.liveCount(), entries.size() - 1);
  EXPECT_EQ(pool.blockCount(), 3u);
  // Another kind is asked for on purpose, to show that nothing of the old entry is left in the
  // reused cell.
  entries[2] = pool.Make(PhysicsEntry::Kind::Trigger, *o, nullptr);
  EXPECT_EQ(entries[2].get(), third);
  EXPECT_FALSE(entries[2]->native) << "a reused cell starts without an object";
  EXPECT_FALSE(entries[2]->shapeSpace.used());
  EXPECT_EQ(entries[2]->kind, PhysicsEntry::Kind::Trigger);

  // btRigidBody derives from btCollisionObject and is larger, so a pool for the plain objects has
  // smaller cells. Ownership is per pool: an entry of the first is foreign to the second.
  EntryPool other(sizeof(btCollisionObject), kPerBlock);
  EXPECT_FALSE(other.Owns(&first));
  EXPECT_LT(other.cellBytes(), pool.cellBytes());
  // Destroys the entry that holds the body and the box along with the rest, so first and body must
  // not be used after this.
  entries.clear();
  EXPECT_EQ(pool.liveCount(), 0u);
}

TEST(ShapeSpaceTest, AShapeIsBuiltInItsRoomWhenItFitsThereElseOnTheHeap) {
  alignas(ShapeSpace::kAlign) unsigned char room[EntryPool::kShapeBytes];
  struct Case {
    const char* name;
    std::function<ShapePtr(ShapeSpace*)> make;
    bool withRoom;
    bool roomTaken;
    // The expected outcome: true if the shape should lie in the room, false if it should come from
    // the heap.
    bool inRoom;
  };
  const Case cases[] = {
      {"box", [](ShapeSpace* s) { return MakeShape<btBoxShape>(s, btVector3(1, 1, 1)); }, true, false, true},
      {"sphere", [](ShapeSpace* s) { return MakeShape<btSphereShape>(s, 0.5f); }, true, false, true},
      {"capsule", [](ShapeSpace* s) { return MakeShape<btCapsuleShape>(s, 0.3f, 1.2f); }, true, false, true},
      {"empty", [](ShapeSpace* s) { return MakeShape<btEmptyShape>(s); }, true, false, true},
      {"compound, larger than the room", [](ShapeSpace* s) { return MakeShape<btCompoundShape>(s, false, 1); }, true, false, false},
      {"box, room taken", [](ShapeSpace* s) { return MakeShape<btBoxShape>(s, btVector3(1, 1, 1)); }, true, true, false},
      {"box, no room", [](ShapeSpace* s) { return MakeShape<btBoxShape>(s, btVector3(1, 1, 1)); }, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the shapes so that it outlives them, as a shape built in the room frees it
    // when destroyed.
    ShapeSpace space(room, sizeof(room));
    ShapePtr taker = c.roomTaken ? MakeShape<btSphereShape>(&space, 1.0f) : nullptr;
    ShapePtr shape = c.make(c.withRoom ? &space : nullptr);
    ASSERT_TRUE(shape);
    EXPECT_EQ(Inside(shape.get(), room, sizeof(room)), c.inRoom);
    EXPECT_EQ(space.Holds(shape.get()), c.inRoom);
    // Reads as an implication: if the case offers room and expects the shape in it, the space must
    // be marked used. Other cases pass whatever used() says.
    EXPECT_TRUE(space.used() || !c.withRoom || !c.inRoom);
    // With the room taken, this frees a heap shape while the taker still sits in the room; the
    // room becomes free only when the taker goes too.
    shape.reset();
    taker.reset();
    EXPECT_FALSE(space.used()) << "freed with its shape";
    ShapePtr again = MakeShape<btSphereShape>(&space, 2.0f);
    EXPECT_TRUE(space.Holds(again.get())) << "the room is free for the next shape";
    EXPECT_FLOAT_EQ(static_cast<btSphereShape&>(*again).getRadius(), 2.0f);
  }
}

// ---- the world's bodies and colliders in their cells ------------------------------

constexpr float kSpacing = 4;        // m between neighbours
// Together with the radius below, the volume's front lies 0.4 + 0.6 = 1 m ahead of the walker,
// beyond the capsule's 0.3 m radius, so a ray from the front meets the volume first.
constexpr float kProbeAhead = 0.4f;  // m, of the walker's volume ahead of its chest
constexpr float kProbeRadius = 0.6f;
constexpr float kCapsuleHeight = 1.8f;

// Walkers (a capsule body with a volume riding ahead of it, hanging in the air) on one row,
// static boxes on another, each found or not by rays where it should be.
struct Crowd {
  PhysicsFixture f;
  std::vector<SceneObject*> walkers;  // null where one was destroyed
  std::vector<SceneObject*> boxes;
  std::vector<Vector3> gone;  // where destroyed ones stood

  // The index alone fixes the place (walker 3 stands at x = 12), so a walker made again with the
  // same index stands exactly where the old one did.
  SceneObject* AddWalker(int i) {
    SceneObject* o = f.world.Create("Walker" + std::to_string(i));
    o->transform().SetPosition({i * kSpacing, 2, 0});
    auto* capsule = o->AddComponent<CapsuleCollider>();
    // Raised by half the height so the capsule starts at the object's origin: with the object at y
    // = 2 it spans 2 to 3.8.
    capsule->center = {0, kCapsuleHeight / 2, 0};
    capsule->height = kCapsuleHeight;
    capsule->radius = 0.3f;
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->SetFreezeRotation(true);
    SceneObject* probe = f.world.Create("Probe", o);
    probe->transform().SetLocalPosition({0, 1, kProbeAhead});
    auto* volume = probe->AddComponent<SphereCollider>();
    volume->isTrigger = true;
    volume->radius = kProbeRadius;
    return o;
  }
  SceneObject* AddBox(int i) { return f.Box("Box" + std::to_string(i), {i * kSpacing, 0.5f, 20}, {1, 1, 1}); }

  void Build(int walkerCount, int boxCount) {
    for (int i = 0; i < walkerCount; ++i) walkers.push_back(AddWalker(i));
    for (int i = 0; i < boxCount; ++i) boxes.push_back(AddBox(i));
  }
  // The position must be read before Destroy. The slot is set to null, not erased, so that the
  // remaining indices keep their places; it must not be null already.
  void DestroyWalker(size_t i) {
    gone.push_back(walkers[i]->transform().position());
    f.scene().Destroy(walkers[i]);
    walkers[i] = nullptr;
  }
  void DestroyBox(size_t i) {
    gone.push_back(boxes[i]->transform().position());
    f.scene().Destroy(boxes[i]);
    boxes[i] = nullptr;
  }
};

// The nearest hit within 3 m has to belong to o itself, so another object in the way counts as a
// miss. hit is read only after Raycast reports success.
bool HitsObject(const Vector3& from, const Vector3& direction, const SceneObject* o, bool triggers) {
  RaycastHit hit;
  return Physics::Raycast(from, direction, hit, 3, Layers::DefaultRaycastMask(), triggers) && hit.collider && &hit.collider->gameObject() == o;
}

void ExpectFoundWhereTheyAre(const Crowd& c) {
  for (const SceneObject* w : c.walkers) {
    if (!w) continue;
    const Vector3 at = w->transform().position();
    const bool body = w->GetComponent<Rigidbody>() != nullptr;
    // Starts 1 m above the capsule's top, with triggers left out. Whether the walker still has a
    // body only goes into the message: the capsule must be found either way.
    EXPECT_TRUE(HitsObject(at + Vector3{0, kCapsuleHeight + 1, 0}, {0, -1, 0}, w, false)) << w->name() << " capsule, body " << body;
    const SceneObject* probe = w->transform().Find("Probe") ? &w->transform().Find("Probe")->gameObject() : nullptr;
    ASSERT_NE(probe, nullptr);
    // Starts 2 m ahead of the walker and looks back, meeting the volume's front after 1 m.
    // Triggers must be included, or the ray would pass on to the capsule.
    EXPECT_TRUE(HitsObject(at + Vector3{0, 1, kProbeAhead + kProbeRadius + 1}, {0, 0, -1}, probe, true)) << w->name() << " probe";
  }
  for (const SceneObject* b : c.boxes) {
    if (b) {
      EXPECT_TRUE(HitsObject(b->transform().position() + Vector3{0, 2, 0}, {0, -1, 0}, b, false)) << b->name();
    }
  }
  for (const Vector3& at : c.gone) {
    RaycastHit hit;
    // Covers from 2.5 m above the old position to 0.5 m below it, enough for a capsule 1.8 m tall
    // or a box 1 m high. Triggers are included so that a volume left behind is noticed too.
    EXPECT_FALSE(Physics::Raycast(at + Vector3{0, 2.5f, 0}, {0, -1, 0}, hit, 3, Layers::DefaultRaycastMask(), true))
        << "something is still found where a destroyed object stood, at x " << at.x;
  }
}

TEST(EntryPoolTest, BodiesAndCollidersMadeAndDestroyedInAnyOrderAreFoundExactlyWhereTheyAre) {
  // Past a block of each pool: every walker takes two moving cells (body and volume).
  const int kWalkers = static_cast<int>(PhysicsConstants::kMovingCellsPerBlock) + 7;
  const int kBoxes = static_cast<int>(PhysicsConstants::kFixedCellsPerBlock) + 9;
  struct Case {
    const char* name;
    std::function<void(Crowd&)> change;  // then two steps
  };
  const Case cases[] = {
      {"destroyed in the order they were made",
       [](Crowd& c) {
         for (size_t i = 0; i < c.walkers.size() / 2; ++i) c.DestroyWalker(i);
         for (size_t i = 0; i < c.boxes.size() / 2; ++i) c.DestroyBox(i);
       }},
      {"destroyed last first",
       [](Crowd& c) {
         // The index is compared and then lowered, so ten walkers go 9, 8, 7, 6, 5. The unsigned
         // index stops at the half and does not wrap.
         for (size_t i = c.walkers.size(); i-- > c.walkers.size() / 2;) c.DestroyWalker(i);
         for (size_t i = c.boxes.size(); i-- > c.boxes.size() / 2;) c.DestroyBox(i);
       }},
      {"every third destroyed, then as many made again in their cells",
       [](Crowd& c) {
         for (size_t i = 0; i < c.walkers.size(); i += 3) c.DestroyWalker(i);
         for (size_t i = 1; i < c.boxes.size(); i += 3) c.DestroyBox(i);
         c.f.Step();
         // The new objects take the same places as the old ones, so the check for empty places
         // would wrongly find them there.
         c.gone.clear();
         for (size_t i = 0; i < c.walkers.size(); i += 3) c.walkers[i] = c.AddWalker(static_cast<int>(i));
         for (size_t i = 1; i < c.boxes.size(); i += 3) c.boxes[i] = c.AddBox(static_cast<int>(i));
       }},
      {"bodies destroyed: their capsules and volumes stay, static",
       [](Crowd& c) {
         // Nothing is added to gone, because the capsules and volumes must still be found where
         // they were.
         for (size_t i = 0; i < c.walkers.size(); i += 2) c.f.scene().Destroy(c.walkers[i]->GetComponent<Rigidbody>());
       }},
      {"bodies disabled and enabled again, volumes switched off and on",
       [](Crowd& c) {
         for (SceneObject* w : c.walkers) w->GetComponent<Rigidbody>()->SetEnabled(false);
         c.f.Step();
         for (SceneObject* w : c.walkers) {
           w->GetComponent<Rigidbody>()->SetEnabled(true);
           auto* volume = w->transform().Find("Probe")->gameObject().GetComponent<SphereCollider>();
           // Switched off and on with no step between, unlike the bodies, which spend a whole step
           // disabled.
           volume->SetEnabled(false);
           volume->SetEnabled(true);
         }
       }},
      {"walkers and boxes destroyed alternately, then all of them",
       [](Crowd& c) {
         for (size_t i = 0; i < c.walkers.size(); ++i) {
           c.DestroyWalker(i);
           // The two counts come from different block sizes, so boxes may run out first; the loop
           // below takes those left if there are more boxes than walkers.
           if (i < c.boxes.size()) c.DestroyBox(i);
         }
         for (size_t i = c.walkers.size(); i < c.boxes.size(); ++i) c.DestroyBox(i);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Crowd c;
    c.Build(kWalkers, kBoxes);
    c.f.Step(2);
    // Checked before the change too, so a failure afterwards can be put down to the change and not
    // to the building.
    ExpectFoundWhereTheyAre(c);
    k.change(c);
    c.f.Step(2);
    ExpectFoundWhereTheyAre(c);
  }  // and the world torn down with whatever is left
}

}  // namespace
}  // namespace sky::test
