// Trigger volumes riding a body are brought into Bullet before each step, and not again
// after it: a query that asks for triggers between steps still finds them where their
// objects are, and one that does not ask never sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace sky::test {
namespace {

constexpr float kSpeed = 10;         // m/s: 0.2 m a step, four times the volume's radius
constexpr float kVolumeRadius = 0.05f;  // m

// A ball flying along x without gravity, carrying a small volume 1 m ahead of it.
struct Carrier {
  PhysicsFixture f;
  SceneObject* ball;
  SceneObject* volume;

  explicit Carrier(bool kinematic) {
    ball = f.Ball("Ball", {0, 5, 0}, 0.3f, false);
    volume = f.world.Create("Volume", ball);
    volume->transform().SetLocalPosition({1, 0, 0});
    auto* sphere = volume->AddComponent<SphereCollider>();
    sphere->radius = kVolumeRadius;
    sphere->isTrigger = true;
    PhysicsFixture::Body(ball).isKinematic = kinematic;
    if (!kinematic) PhysicsFixture::Body(ball).velocity = {kSpeed, 0, 0};
  }
  void Step() {
    if (PhysicsFixture::Body(ball).isKinematic)
      PhysicsFixture::Body(ball).MovePosition(ball->transform().position() + Vector3{kSpeed * Time::kFixedStep, 0, 0});
    f.Step();
  }
};

// Whether a query finds the volume at a point.
struct QueryCase {
  const char* name;
  std::function<bool(const Vector3& at, bool triggers, const SceneObject* volume)> finds;
};

const QueryCase kQueries[] = {
    {"ray down",
     [](const Vector3& at, bool triggers, const SceneObject* volume) {
       RaycastHit hit;
       return Physics::Raycast(at + Vector3{0, 1, 0}, {0, -1, 0}, hit, 2, Layers::DefaultRaycastMask(), triggers) &&
              &hit.collider->gameObject() == volume;
     }},
    {"line across",
     [](const Vector3& at, bool triggers, const SceneObject* volume) {
       RaycastHit hit;
       return Physics::Linecast(at - Vector3{0, 0, 1}, at + Vector3{0, 0, 1}, hit, Layers::DefaultRaycastMask(), triggers) &&
              &hit.collider->gameObject() == volume;
     }},
    {"overlap sphere",
     [](const Vector3& at, bool triggers, const SceneObject* volume) {
       const auto found = Physics::OverlapSphere(at, 0.01f, Layers::DefaultRaycastMask(), triggers);
       return std::any_of(found.begin(), found.end(), [&](Collider* c) { return &c->gameObject() == volume; });
     }},
};

TEST(RidingTriggerTest, QueriesBetweenStepsFindRidingVolumesWhereTheyAre) {
  for (const bool kinematic : {false, true})
    for (const QueryCase& q : kQueries) {
      SCOPED_TRACE(std::string(q.name) + (kinematic ? ", kinematic carrier" : ", dynamic carrier"));
      Carrier c(kinematic);
      for (int s = 0; s < 12; ++s) {
        const Vector3 before = c.volume->transform().position();
        c.Step();
        const Vector3 now = c.volume->transform().position();
        ASSERT_GT((now - before).Magnitude(), 3 * kVolumeRadius) << "the volume moved on in the step";
        EXPECT_TRUE(q.finds(now, true, c.volume)) << "step " << s;
        EXPECT_FALSE(q.finds(before, true, c.volume)) << "step " << s;
        EXPECT_FALSE(q.finds(now, false, c.volume)) << "step " << s;
      }
    }
}

}  // namespace
}  // namespace sky::test
