// A static collider or a trigger volume whose centre sets it off its object's origin is
// simulated as that shape alone at the object's pose moved by the centre, no longer as a
// one-part compound. Each case runs twice, with the world's shifting on and off (the
// compound), and must come out the same: what the bodies do, the callbacks of both sides,
// contact points, and what rays and overlap queries find.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace sky::test {
namespace {

// The shape's own layer (its default collisions), which the rays below look at alone.
constexpr int kShapeLayer = 4;

// A ground, a body (a ball, or a crate), and the shape under test (made by the case) on an
// object of its own.
struct Level {
  PhysicsFixture f;
  SceneObject* body;
  SceneObject* shape = nullptr;  // the object whose collider is set off its origin
  ContactRecorder* bodyLog;
  ContactRecorder* shapeLog = nullptr;

  Level(bool shift, const Vector3& bodyAt, bool crate) {
    f.physics().SetShiftBodies(shift);
    f.Ground();
    if (crate) {
      body = f.Box("Body", bodyAt, {0.6f, 0.6f, 0.6f});
      body->AddComponent<Rigidbody>();
    } else {
      body = f.Ball("Body", bodyAt, 0.4f);
    }
    bodyLog = body->AddComponent<ContactRecorder>();
  }
  // The shape's object (under `parent` when given), posed in its parent, with a recorder.
  SceneObject* Holder(const Vector3& at, const Quaternion& turn, SceneObject* parent = nullptr) {
    shape = f.world.Create("Shape", parent);
    shape->SetLayer(kShapeLayer);
    shape->transform().SetLocalPosition(at);
    shape->transform().SetLocalRotation(turn);
    shapeLog = shape->AddComponent<ContactRecorder>();
    return shape;
  }
};

constexpr float kTight = 2e-3f;  // m

struct Case {
  const char* name;
  Vector3 bodyAt;
  std::function<void(Level&)> build;
  std::function<void(Level&, int step)> drive;  // before every step
  int steps;
  bool crate = false;  // the body is a box (whose contacts with a box have several points), not a ball
};

const Case kCases[] = {
    {"a ball dropped onto a box raised off its turned object",
     {0.6f, 3, 0.3f},
     [](Level& l) {
       auto* box = l.Holder({0, 0, 0}, Quaternion::Euler(0, 30, 0))->AddComponent<BoxCollider>();
       box->size = {1.5f, 1, 1.5f};
       box->center = {0.5f, 0.5f, 0};
     },
     [](Level&, int) {},
     120},
    {"a crate dropped flat onto a box raised off its object",
     {0.3f, 2, 0.2f},
     [](Level& l) {
       auto* box = l.Holder({0, 0, 0}, Quaternion::Identity())->AddComponent<BoxCollider>();
       box->size = {2, 1, 2};
       box->center = {0.2f, 0.5f, 0};
     },
     [](Level&, int) {},
     80,
     true},
    {"a ball rolled into a sphere set off a scaled object under a turned parent",
     {-2, 0.4f, 0.1f},
     [](Level& l) {
       SceneObject* parent = l.f.world.Create("Parent");
       parent->transform().SetRotation(Quaternion::Euler(0, -40, 0));
       l.Holder({1, 0, 0}, Quaternion::Identity(), parent)->transform().SetLocalScale({2, 2, 2});
       auto* sphere = l.shape->AddComponent<SphereCollider>();
       sphere->radius = 0.3f;
       sphere->center = {0, 0.3f, 0};
     },
     [](Level& l, int s) { if (s == 0) PhysicsFixture::Body(l.body).velocity = {5, 0, 0}; },
     120},
    {"a ball falling through a static trigger capsule above its object",
     {0.2f, 4, 0},
     [](Level& l) {
       auto* capsule = l.Holder({0, 0, 0}, Quaternion::Euler(0, 0, 90))->AddComponent<CapsuleCollider>();
       capsule->isTrigger = true;
       capsule->radius = 0.5f;
       capsule->height = 2;
       capsule->center = {2, 0, 0};  // along the object's x, which the turn points up
     },
     [](Level&, int) {},
     90},
    {"a sensor riding a kinematic walker, turned as it goes, past the ball and a post",
     {1.5f, 0.4f, 0},
     [](Level& l) {
       SceneObject* walker = l.f.world.Create("Walker");
       walker->transform().SetPosition({-2, 0, 0});
       walker->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
       walker->AddComponent<Rigidbody>()->isKinematic = true;
       l.f.Box("Post", {0, 0.5f, 0.9f}, {0.4f, 1, 0.4f});
       auto* sensor = l.Holder({0, 0, 0}, Quaternion::Identity(), walker)->AddComponent<SphereCollider>();
       sensor->isTrigger = true;
       sensor->radius = 0.8f;
       sensor->center = {0, 1, 0.6f};
     },
     [](Level& l, int s) {
       Transform& walker = *l.shape->transform().parent();
       walker.SetPositionAndRotation(walker.position() + Vector3{0.05f, 0, 0}, Quaternion::Euler(0, 2.0f * s, 0));
     },
     100},
    {"a sensor riding a dropped body, moved along the ground by code every other step",
     {0.9f, 0.4f, 0.6f},
     [](Level& l) {
       SceneObject* crate = l.f.Box("Crate", {-1, 1, 0}, {0.5f, 0.5f, 0.5f});
       crate->AddComponent<Rigidbody>();
       auto* sensor = l.Holder({0, 0, 0}, Quaternion::Identity(), crate)->AddComponent<BoxCollider>();
       sensor->isTrigger = true;
       sensor->size = {0.6f, 0.6f, 0.6f};
       sensor->center = {0.8f, 0, 0};
     },
     [](Level& l, int s) {
       Transform& crate = *l.shape->transform().parent();
       if (s > 30 && s % 2) crate.SetPosition(crate.position() + Vector3{0.04f, 0, 0.02f});
     },
     120},
    {"a raised static box moved by code into a resting ball, then grown",
     {2, 0.4f, 0},
     [](Level& l) {
       auto* box = l.Holder({-1, 0, 0}, Quaternion::Identity())->AddComponent<BoxCollider>();
       box->size = {1, 1, 1};
       box->center = {0, 0.5f, 0};
     },
     [](Level& l, int s) {
       if (s > 20 && s < 80) l.shape->transform().SetPosition(l.shape->transform().position() + Vector3{0.04f, 0, 0});
       if (s == 90) l.shape->transform().SetLocalScale({1, 1.5f, 1});  // the shape and its shift rebuilt
     },
     130},
};

// A callback and the step it came in. Within a step, callbacks come in the order of the
// colliders' ids, which differ between the two runs of a case: they are compared in order
// of step, kind and other side.
struct StepEvent {
  int step;
  std::string kind, other;
  bool operator==(const StepEvent&) const = default;
  auto operator<=>(const StepEvent&) const = default;
};

void AddStepEvents(std::vector<StepEvent>& into, const ContactRecorder& log, size_t from, int step) {
  const size_t start = into.size();
  for (size_t i = from; i < log.events.size(); ++i) into.push_back({step, log.events[i].kind, log.events[i].other});
  std::sort(into.begin() + static_cast<std::ptrdiff_t>(start), into.end());
}

// What a run leaves: the body's pose, both sides' callbacks, and what queries find at the shape.
struct Outcome {
  Vector3 body;
  std::vector<StepEvent> bodyEvents, shapeEvents;
  std::vector<Collision> collisions;
  std::vector<float> rays;             // distances down onto the shape, triggers seen, nothing else
  std::vector<std::string> overlaps;   // what a small sphere inside the shape meets
};

Outcome RunCase(const Case& c, bool shift) {
  Level l(shift, c.bodyAt, c.crate);
  c.build(l);
  Outcome o;
  for (int s = 0; s < c.steps; ++s) {
    c.drive(l, s);
    const size_t ballBefore = l.bodyLog->events.size(), shapeBefore = l.shapeLog->events.size();
    l.f.Step();
    AddStepEvents(o.bodyEvents, *l.bodyLog, ballBefore, s);
    AddStepEvents(o.shapeEvents, *l.shapeLog, shapeBefore, s);
  }
  o.body = l.body->transform().position();
  o.collisions = l.bodyLog->collisions;
  Collider* shape = l.shape->GetComponent<Collider>();
  const Vector3 inside = l.shape->transform().TransformPoint(shape->center);  // the shape's centre
  for (const float side : {0.0f, 0.1f}) {
    RaycastHit hit;
    const Vector3 above = inside + Vector3{side, 5, side};
    const bool found = Physics::Raycast(above, {0, -1, 0}, hit, 10, LayerMask(1u << kShapeLayer), true);
    EXPECT_TRUE(found && hit.collider == shape) << "ray from " << side << " hit " << (found ? hit.collider->gameObject().name() : "nothing") << " at " << inside.x << "," << inside.y << "," << inside.z;
    o.rays.push_back(found ? hit.distance : -1);
  }
  for (Collider* met : Physics::OverlapSphere(inside, 0.05f, Layers::DefaultRaycastMask(), true)) o.overlaps.push_back(met->gameObject().name());
  std::sort(o.overlaps.begin(), o.overlaps.end());
  EXPECT_NE(std::find(o.overlaps.begin(), o.overlaps.end(), "Shape"), o.overlaps.end());
  return o;
}

void ExpectSameEvents(const std::vector<StepEvent>& a, const std::vector<StepEvent>& b) {
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(b[i], a[i]) << i << ": step " << a[i].step << " " << a[i].kind << " " << a[i].other;
}

TEST(ShiftedShapeTest, TouchesTriggersAndIsFoundAsTheOnePartCompoundWas) {
  constexpr float kSameNormal = 0.996f;  // cosine: 5 degrees
  constexpr float kStepMotion = 0.1f;    // m: the fastest body here, 5 m/s, over a step
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome a = RunCase(c, false), b = RunCase(c, true);
    EXPECT_LT((b.body - a.body).Magnitude(), kTight);
    {
      SCOPED_TRACE("the body's callbacks");
      ExpectSameEvents(a.bodyEvents, b.bodyEvents);
    }
    {
      SCOPED_TRACE("the shape's callbacks");
      ExpectSameEvents(a.shapeEvents, b.shapeEvents);
    }
    // A lone shape meets its neighbours from when their bounds come within Bullet's contact
    // threshold, a compound's part when they overlap: a contact may start a step sooner.
    ASSERT_EQ(b.collisions.size(), a.collisions.size());
    for (size_t i = 0; i < a.collisions.size(); ++i) {
      ASSERT_FALSE(a.collisions[i].contacts.empty());
      ASSERT_EQ(b.collisions[i].contacts.size(), a.collisions[i].contacts.size()) << i;
      EXPECT_GT(Vector3::Dot(b.collisions[i].contacts[0].normal, a.collisions[i].contacts[0].normal), kSameNormal) << i;
      EXPECT_LT((b.collisions[i].contacts[0].point - a.collisions[i].contacts[0].point).Magnitude(), kStepMotion) << i;
    }
    for (size_t r = 0; r < a.rays.size(); ++r) EXPECT_NEAR(b.rays[r], a.rays[r], kTight) << r;
    EXPECT_EQ(b.overlaps, a.overlaps);
  }
}

// The cases above must see the things they are about: the body and the shape meet.
TEST(ShiftedShapeTest, EveryCaseMeetsTheShape) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunCase(c, true);
    const auto met = [](const std::vector<StepEvent>& events, const char* other) {
      return std::any_of(events.begin(), events.end(), [&](const StepEvent& e) { return e.other == other; });
    };
    EXPECT_TRUE(met(o.bodyEvents, "Shape"));
    EXPECT_TRUE(met(o.shapeEvents, "Body"));
  }
}

}  // namespace
}  // namespace sky::test
