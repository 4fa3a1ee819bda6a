// Trigger volumes riding a body are brought into Bullet before each step, and not again
// after it: a query that asks for triggers between steps still finds them where their
// objects are, and one that does not ask never sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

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

// ---- riding volumes against buildings ----------------------------------------------------

// A ball without gravity (the carrier) on a lane beside a row of buildings, carrying a volume
// ahead of it and up, which reaches into the buildings as the carrier passes or turns.
constexpr float kLaneZ = -1.3f;                    // m, clear of the buildings
const Vector3 kRide{0, 1, 0.9f};                   // the volume, in the carrier's frame
constexpr float kRideRadius = 0.4f;                // m
const Vector3 kBuildingSize{1.5f, 2, 1.5f};        // centred at (x, 1, 0)
constexpr float kBuildingX[] = {1.5f, 4.5f, 7.5f};
constexpr float kBorder = 2e-3f;  // m: overlaps closer than this to touching may go either way

float DistanceToBuilding(const Vector3& p, float x) {
  const Vector3 lo{x - kBuildingSize.x / 2, 0, -kBuildingSize.z / 2}, hi{x + kBuildingSize.x / 2, kBuildingSize.y, kBuildingSize.z / 2};
  const Vector3 nearest{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
  return (p - nearest).Magnitude();
}

Quaternion Yaw(float degrees) { return Quaternion::Euler({0, degrees, 0}); }

// How a case drives its carrier before step s (0-based); the carrier starts at x = -1.
struct RideCase {
  const char* name;
  bool kinematic;
  int restSteps;  // first left alone this long (a dynamic carrier falls asleep)
  std::function<void(SceneObject& carrier, Rigidbody& body, int s)> drive;
};

const RideCase kRides[] = {
    {"dynamic, walking past", false, 0, [](SceneObject&, Rigidbody& b, int s) { if (s == 0) b.velocity = {1.5f, 0, 0}; }},
    {"dynamic, walking and turned by code every step", false, 0,
     [](SceneObject& o, Rigidbody& b, int s) {
       b.velocity = {1.5f, 0, 0};
       o.transform().SetRotation(Yaw(50 * std::sin(0.15f * static_cast<float>(s))));
     }},
    {"dynamic, asleep, then turned by code now and then", false, 120,
     [](SceneObject& o, Rigidbody&, int s) {
       if (s == 0) o.transform().SetPosition({kBuildingX[0] - 0.2f, 0, kLaneZ});
       if (s % 15 == 0) o.transform().SetRotation(Yaw(static_cast<float>(s / 15 % 4) * 70));
     }},
    {"kinematic, moved by code", true, 0,
     [](SceneObject& o, Rigidbody&, int s) { o.transform().SetPosition({-1 + 0.031f * static_cast<float>(s), 0, kLaneZ}); }},
    {"kinematic, turned by code in place", true, 0,
     [](SceneObject& o, Rigidbody&, int s) {
       o.transform().SetPosition({kBuildingX[1] + 0.5f, 0, kLaneZ});
       o.transform().SetRotation(Yaw(7.3f * static_cast<float>(s)));
     }},
};

struct RideLog : Component {
  std::vector<std::pair<std::string, std::string>> events;  // kind, other
  void OnTriggerEnter(Collider& c) override { events.push_back({"enter", c.gameObject().name()}); }
  void OnTriggerStay(Collider& c) override { events.push_back({"stay", c.gameObject().name()}); }
  void OnTriggerLeave(Collider& c) override { events.push_back({"leave", c.gameObject().name()}); }
};

bool FindsVolume(const Vector3& at, const Collider* volume) {
  const auto found = Physics::OverlapSphere(at, 0.01f, Layers::DefaultRaycastMask(), true);
  return std::find(found.begin(), found.end(), volume) != found.end();
}

TEST(RidingTriggerTest, RidingVolumesEnterStayAndLeaveBuildingsAsTheyOverlapThem) {
  constexpr int kSteps = 260;
  for (const RideCase& c : kRides) {
    SCOPED_TRACE(c.name);
    PhysicsFixture f;
    for (int k = 0; k < 3; ++k) f.Box("Building" + std::to_string(k), {kBuildingX[k], 1, 0}, kBuildingSize);
    SceneObject* carrier = f.Ball("Carrier", {-1, 0, kLaneZ}, 0.2f, false);
    Rigidbody& body = PhysicsFixture::Body(carrier);
    body.isKinematic = c.kinematic;
    SceneObject* volume = f.world.Create("Volume", carrier);
    volume->transform().SetLocalPosition(kRide);
    auto* sphere = volume->AddComponent<SphereCollider>();
    sphere->radius = kRideRadius;
    sphere->isTrigger = true;
    auto* log = volume->AddComponent<RideLog>();
    for (int s = 0; s <= c.restSteps; ++s) f.Step();
    if (!c.kinematic && c.restSteps > 0) {
      EXPECT_TRUE(body.IsSleeping());
    }
    log->events.clear();
    bool inside[3] = {};
    int entered = 0, turnsSeen = 0;
    for (int s = 0; s < kSteps; ++s) {
      // Queries between steps find the volume where the last step left it; after a move by
      // code, once it has been pushed (every other step; else the step pushes it).
      EXPECT_TRUE(FindsVolume(volume->transform().position(), sphere)) << "step " << s;
      c.drive(*carrier, body, s);
      const Vector3 at = volume->transform().position();  // what the step sees
      if (s % 2) {
        f.physics().SyncTransforms();
        EXPECT_TRUE(FindsVolume(at, sphere)) << "step " << s << ", after a move";
      }
      log->events.clear();
      f.Step();
      for (int k = 0; k < 3; ++k) {
        const std::string name = "Building" + std::to_string(k);
        std::string kind = "none";
        for (const auto& [what, other] : log->events)
          if (other == name) kind = what;
        const bool now = kind == "enter" || kind == "stay";
        EXPECT_EQ(kind == "enter", now && !inside[k]) << "step " << s << " " << name;
        EXPECT_EQ(kind == "stay", now && inside[k]) << "step " << s << " " << name;
        EXPECT_EQ(kind == "leave", !now && inside[k]) << "step " << s << " " << name;
        const float overlap = kRideRadius - DistanceToBuilding(at, kBuildingX[k]);
        if (std::fabs(overlap) > kBorder) {
          EXPECT_EQ(now, overlap > 0) << "step " << s << " " << name << ", overlap " << overlap;
        }
        entered += kind == "enter";
        turnsSeen += now != inside[k];
        inside[k] = now;
      }
    }
    EXPECT_GE(entered, 2) << "the volume went into buildings";
    EXPECT_GE(turnsSeen, 4);
  }
}

}  // namespace
}  // namespace sky::test
