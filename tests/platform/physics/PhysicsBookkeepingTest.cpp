// What the world keeps per object while objects move, turn, change hierarchy and lose or
// gain bodies: every collider belongs to the right body (or none), and Bullet holds it
// where its object is, so that a query finds it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace sky::test {
namespace {

// m/s of the free-flying bodies: 5 cm a step, and the checks below allow 3 cm off a
// collider's surface, so one left a step behind its object is not found there.
constexpr float kDrift = 3;
// Has to stay below what a body at kDrift covers in one step, or a collider lagging by a step
// would pass. It is also how far inside the cube's x edges the mesh rays come down.
constexpr float kInside = 0.03f;  // m

SceneObject* FlyingBody(PhysicsFixture& f, const std::string& name, const Vector3& at) {
  SceneObject* o = f.Ball(name, at, 0.3f, false);
  PhysicsFixture::Body(o).velocity = {kDrift, 0, 0};
  return o;
}

// The sphere gets no body of its own, so its owner follows from the hierarchy alone. With a null
// parent the object is at the scene's root and the local position is its world position.
SceneObject* Child(PhysicsFixture& f, const std::string& name, SceneObject* parent, const Vector3& local, bool trigger = false) {
  SceneObject* o = f.world.Create(name, parent);
  o->transform().SetLocalPosition(local);
  auto* sphere = o->AddComponent<SphereCollider>();
  sphere->radius = 0.2f;
  sphere->isTrigger = trigger;
  return o;
}

// Build and change share nothing but the fixture, so change finds its objects again by name; names
// have to be unique within a case.
SceneObject* Named(PhysicsFixture& f, const std::string& name) { return f.scene().Find(name); }

// The name of the body each collider belongs to ("" for none), by the collider's object.
using Owners = std::map<std::string, std::string>;

// One scenario: what build sets up is checked after its steps, then change is applied and checked
// after every further step, and the owners are compared once at the end.
struct Case {
  const char* name;
  std::function<void(PhysicsFixture&)> build;   // then two steps (objects destroyed in it are gone after the first)
  std::function<void(PhysicsFixture&)> change;  // then three steps
  // Each object listed must exist at the end, and all its enabled colliders must have this owner.
  // Objects without colliders, such as a bare parent, are left out because there would be nothing
  // to compare.
  Owners owners;
};

const Case kCases[] = {
    {"a collider added below a body joins it",
     [](PhysicsFixture& f) { FlyingBody(f, "A", {0, 5, 0}); },
     [](PhysicsFixture& f) { Child(f, "C", Named(f, "A"), {0, 1, 0}); },
     {{"A", "A"}, {"C", "A"}}},
    {"a body added above colliders takes them and the volumes below",
     [](PhysicsFixture& f) {
       // A has neither body nor collider at first, so C and T go through the build steps with no
       // owner.
       SceneObject* a = f.world.Create("A");
       a->transform().SetPosition({0, 5, 0});
       Child(f, "C", a, {0, 1, 0});
       Child(f, "T", a, {1, 0, 0}, true);
     },
     [](PhysicsFixture& f) {
       // The body arrives after the colliders below it are already in the world, so those have to
       // be handed over to it, not just ones added later.
       auto* body = Named(f, "A")->AddComponent<Rigidbody>();
       body->useGravity = false;
       body->velocity = {kDrift, 0, 0};
     },
     {{"C", "A"}, {"T", "A"}}},
    {"a body disabled leaves its colliders and volumes static",
     [](PhysicsFixture& f) {
       SceneObject* a = FlyingBody(f, "A", {0, 5, 0});
       Child(f, "C", a, {0, 1, 0});
       Child(f, "T", a, {1, 0, 0}, true);
     },
     [](PhysicsFixture& f) { PhysicsFixture::Body(Named(f, "A")).SetEnabled(false); },
     {{"A", ""}, {"C", ""}, {"T", ""}}},
    {"a body destroyed, its object moved by code: its colliders stay static where they are put",
     [](PhysicsFixture& f) {
       SceneObject* a = FlyingBody(f, "A", {0, 5, 0});
       Child(f, "T", a, {1, 0, 0}, true);
       // Destroys the Rigidbody component alone; the object, its sphere and T live on. The body is
       // gone after the first build step, so the move in change meets colliders that are already
       // static.
       f.scene().Destroy(&PhysicsFixture::Body(a));
     },
     [](PhysicsFixture& f) { Named(f, "A")->transform().SetPosition({3, 4, 0}); },
     {{"A", ""}, {"T", ""}}},
    {"kinematic bodies below a flying body follow it after each step, and one made dynamic flies on its own",
     [](PhysicsFixture& f) {
       SceneObject* a = FlyingBody(f, "A", {0, 5, 0});
       for (const char* name : {"K1", "K2"}) {
         // The digit in the name picks the side: K1 goes to x = 1, K2 to x = -1, both clear of A's
         // 0.3 m sphere.
         SceneObject* k = Child(f, name, a, {name[1] == '1' ? 1.0f : -1.0f, 0, 0});
         k->AddComponent<Rigidbody>()->isKinematic = true;
       }
     },
     [](PhysicsFixture& f) {
       // K2 stays kinematic, so one case covers both a child still carried by A and one that has
       // just stopped being carried.
       Rigidbody& k1 = PhysicsFixture::Body(Named(f, "K1"));
       k1.isKinematic = false;
       k1.useGravity = false;
     },
     {{"A", "A"}, {"K1", "K1"}, {"K2", "K2"}}},
    {"a mesh below a flying body stays static but follows its object; one taken out stays put",
     [](PhysicsFixture& f) {
       SceneObject* a = FlyingBody(f, "A", {0, 5, 0});
       for (const char* name : {"M1", "M2"}) {
         SceneObject* m = f.world.Create(name, a);
         // At 2 m to either side the unit cubes span 1.5 to 2.5 m from A's centre, so they do not
         // touch its sphere.
         m->transform().SetLocalPosition({name[1] == '1' ? 2.0f : -2.0f, 0, 0});
         m->AddComponent<MeshCollider>()->SetPrimitive(MeshPrimitive::Cube);
       }
     },
     [](PhysicsFixture& f) { Named(f, "M2")->transform().SetParent(nullptr); },
     {{"A", "A"}, {"M1", ""}, {"M2", ""}}},
    {"a mesh added below a flying body follows its object from its first step",
     [](PhysicsFixture& f) { FlyingBody(f, "A", {0, 5, 0}); },
     [](PhysicsFixture& f) {
       SceneObject* m = f.world.Create("M", Named(f, "A"));
       // The rays for M start 3 m above its centre, which is 1 m above A's. Coming down 0.47 m to
       // either side, they pass A's 0.3 m sphere.
       m->transform().SetLocalPosition({0, -2, 0});
       m->AddComponent<MeshCollider>()->SetPrimitive(MeshPrimitive::Cube);
     },
     {{"A", "A"}, {"M", ""}}},
    {"a collider moved from one body to another goes with it",
     [](PhysicsFixture& f) {
       // A and B fly at the same velocity, so a C still held by A would be found in the right
       // place all the same; here it is the owner check that tells the two bodies apart.
       Child(f, "C", FlyingBody(f, "A", {0, 5, 0}), {0, 1, 0});
       FlyingBody(f, "B", {0, 5, 4});
     },
     [](PhysicsFixture& f) { Named(f, "C")->transform().SetParent(&Named(f, "B")->transform()); },
     {{"A", "A"}, {"B", "B"}, {"C", "B"}}},
    {"a volume moved below a body that is itself below its body goes with the nearer one",
     [](PhysicsFixture& f) {
       SceneObject* a = FlyingBody(f, "A", {0, 5, 0});
       Child(f, "T", a, {1, 0, 0}, true);
       SceneObject* b = f.Ball("B", {0, 5, 3}, 0.3f, false);
       b->transform().SetParent(&a->transform());
       // B flies up while A flies along x, so a T still carried by A would drift away from its
       // object and the rays would miss it.
       PhysicsFixture::Body(b).velocity = {0, kDrift, 0};
     },
     [](PhysicsFixture& f) { Named(f, "T")->transform().SetParent(&Named(f, "B")->transform()); },
     {{"A", "A"}, {"B", "B"}, {"T", "B"}}},
    {"a volume put below a body rides it; one taken out stays",
     [](PhysicsFixture& f) {
       Child(f, "Riding", FlyingBody(f, "A", {0, 5, 0}), {1, 0, 0}, true);
       Child(f, "Loose", nullptr, {3, 5, 3}, true);
     },
     [](PhysicsFixture& f) {
       // Both directions in one change: Loose goes from static to carried, Riding from carried to
       // static. A Riding still moved along with A would leave its object behind.
       Named(f, "Loose")->transform().SetParent(&Named(f, "A")->transform());
       Named(f, "Riding")->transform().SetParent(nullptr);
     },
     {{"Loose", "A"}, {"Riding", ""}}},
    {"a body between a volume and its body takes the volume",
     [](PhysicsFixture& f) {
       // X starts as a plain object without body or collider, so the search for T's and C's body
       // has to pass through it up to A.
       SceneObject* x = f.world.Create("X", FlyingBody(f, "A", {0, 5, 0}));
       x->transform().SetLocalPosition({0, 0, 1});
       Child(f, "T", x, {1, 0, 0}, true);
       Child(f, "C", x, {0, 1, 0});
     },
     [](PhysicsFixture& f) {
       auto* body = Named(f, "X")->AddComponent<Rigidbody>();
       body->useGravity = false;
       // At right angles to A's velocity, so that colliders left with A separate from X.
       body->velocity = {0, 0, kDrift};
     },
     {{"A", "A"}, {"T", "X"}, {"C", "X"}}},
    {"an object with more physics components than a record holds",
     [](PhysicsFixture& f) {
       SceneObject* k = f.world.Create("K", FlyingBody(f, "A", {0, 5, 0}));
       k->transform().SetLocalPosition({0, 0, 1});
       for (int i = 0; i < 6; ++i) {
         auto* sphere = k->AddComponent<SphereCollider>();
         sphere->radius = 0.1f;
         // Centres 0.4 m apart with a radius of 0.1 m leave gaps of 0.2 m. A ray starting 0.1 m
         // outside one sphere is then midway to the next and inside neither.
         sphere->center = {0, 0, 0.4f * static_cast<float>(i)};
         // Spheres 0 and 3 are volumes, the other four solid, so the crowded object mixes both
         // kinds.
         sphere->isTrigger = i % 3 == 0;
       }
       Child(f, "Below", k, {0, 1, 0}, true);
     },
     [](PhysicsFixture& f) {
       SceneObject* k = Named(f, "K");
       auto* body = k->AddComponent<Rigidbody>();
       body->useGravity = false;
       body->velocity = {0, kDrift, 0};
       // Switched off in the same change that adds the body; the five spheres still enabled have
       // to end up in K.
       k->GetComponents<SphereCollider>()[1]->SetEnabled(false);
     },
     {{"K", "K"}, {"Below", "K"}}},
    {"a body with a solid and a volume on its own object, moved by code",
     [](PhysicsFixture& f) {
       SceneObject* a = FlyingBody(f, "A", {0, 5, 0});
       // A second sphere on the body's own object, 1 m along z, next to the one it has from
       // FlyingBody.
       auto* volume = a->AddComponent<SphereCollider>();
       volume->isTrigger = true;
       volume->center = {0, 0, 1};
     },
     [](PhysicsFixture& f) {
       Named(f, "A")->transform().SetPosition({0, 7, 0});
       // Moved and reduced to one enabled collider with no step between; the one left must be
       // found at the new place and still belong to A.
       Named(f, "A")->GetComponent<SphereCollider>()->SetEnabled(false);
     },
     {{"A", "A"}}},
    {"a collider disabled and enabled again on a body's object stays in the body",
     [](PhysicsFixture& f) {
       SceneObject* a = FlyingBody(f, "A", {0, 5, 0});
       Child(f, "T", a, {1, 0, 0}, true);
     },
     [](PhysicsFixture& f) {
       auto* sphere = Named(f, "A")->GetComponent<SphereCollider>();
       // Off and on again with no step between, so the world sees a collider that ends as it began
       // and must not lose its body.
       sphere->SetEnabled(false);
       sphere->SetEnabled(true);
       // A quarter turn about A's y axis swings T from 1 m along x to 1 m along z.
       Named(f, "A")->transform().SetRotation(Quaternion::Euler(0, 90, 0));
     },
     {{"A", "A"}, {"T", "A"}}},
    {"a turned and moved body carries its volume",
     [](PhysicsFixture& f) {
       SceneObject* a = FlyingBody(f, "A", {0, 5, 0});
       // With its rotation frozen, the turn set in change is the only one A makes.
       PhysicsFixture::Body(a).SetFreezeRotation(true);
       Child(f, "T", a, {0, 0, 1}, true);
     },
     [](PhysicsFixture& f) {
       // Both at once: T was 1 m from A along z and has to end 1 m along x from the new position.
       // Applying only the move or only the turn would leave it where the rays miss it.
       Named(f, "A")->transform().SetPositionAndRotation({2, 6, 0}, Quaternion::Euler(0, 90, 0));
     },
     {{"A", "A"}, {"T", "A"}}},
};

// Every enabled collider of the scene is hit where its surface is, on every side, by short
// rays from just outside it (a mesh, by rays down onto its top near both x edges; nothing
// in these scenes is above one). Rays: the bounds Bullet keeps of a kinematic body carried
// after a step are those of the step's start until the next one.
void ExpectFoundWhereTheyAre(PhysicsFixture& f) {
  for (Collider* c : f.scene().FindComponents<Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    // Applies the object's position and rotation to the collider's own offset. The radius and the
    // cube's half size below are used as they are, so these scenes keep objects unscaled.
    const Vector3 at = c->transform().TransformPoint(c->center);
    if (dynamic_cast<MeshCollider*>(c)) {
      for (const float side : {-1.0f, 1.0f}) {
        RaycastHit hit;
        const Vector3 from = at + Vector3{side * (0.5f - kInside), 3, 0};
        // The ray starts 3 m above the centre and meets the top after 2.5 m. A cube trailing by
        // more than kInside along x no longer lies under the ray at its leading edge.
        const bool hits = Physics::Raycast(from, {0, -1, 0}, hit, 3) && hit.collider == c && std::abs(hit.point.y - (at.y + 0.5f)) < 1e-3f;
        EXPECT_TRUE(hits) << c->gameObject().name() << " side " << side;
      }
      continue;
    }
    const auto* sphere = dynamic_cast<SphereCollider*>(c);
    // Any collider that is neither mesh nor sphere ends this check with a failure here; a new
    // shape in the table needs its own branch above.
    ASSERT_NE(sphere, nullptr) << c->gameObject().name();
    // All six sides are needed: a sphere shifted along x by a few centimetres is hit almost at the
    // right point by the y and z rays, and only the x rays show the full shift.
    const Vector3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& axis : axes) {
      RaycastHit hit;
      const Vector3 surface = at + axis * sphere->radius;
      // Reaches from 0.1 m outside the surface to 0.1 m inside it. Another collider within that
      // outer stretch would be hit first and fail the check, so scenes keep their objects apart.
      const bool hits = Physics::Raycast(surface + axis * 0.1f, -axis, hit, 0.2f, Layers::DefaultRaycastMask(), true) && hit.collider == c &&
                        (hit.point - surface).Magnitude() < kInside;
      EXPECT_TRUE(hits) << c->gameObject().name() << " at " << surface.x << ", " << surface.y << ", " << surface.z;
    }
  }
}

TEST(PhysicsBookkeepingTest, CollidersBelongToTheirBodyAndAreWhereTheirObjectsAre) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PhysicsFixture f;
    c.build(f);
    f.Step(2);
    // Checked before the change too, so that a fault in the starting scene is not blamed on the
    // change.
    ExpectFoundWhereTheyAre(f);
    c.change(f);
    for (int s = 0; s < 3; ++s) {
      f.Step();
      // The first step shows what lags behind its object; the later ones show what was left with
      // the wrong body and drifts off.
      ExpectFoundWhereTheyAre(f);
    }
    for (const auto& [object, owner] : c.owners) {
      SceneObject* o = Named(f, object);
      ASSERT_NE(o, nullptr) << object;
      for (Collider* collider : o->GetComponents<Collider>()) {
        // Colliders that a change switched off are skipped, as in the ray checks; their owner is
        // not part of the expectation.
        if (!collider->isActiveAndEnabled()) continue;
        Rigidbody* body = collider->attachedRigidbody();
        EXPECT_EQ(body ? body->gameObject().name() : "", owner) << object;
      }
    }
  }
}

}  // namespace
}  // namespace sky::test
