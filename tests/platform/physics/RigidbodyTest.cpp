/*
 * Exercises rigid bodies through short simulations: free fall, drag, force modes, frozen
 * rotations, constant forces, fast movers, parent and child bodies, moves by code and a bad mass.
 * Each test builds its own fixture, or a fresh one per table row, so no velocity, contact or
 * counter carries over. Control alternates between changing components and calling Step, after
 * which the transforms and body fields are read back and compared with values worked out by hand.
 * Where gravity would blur the effect being measured, the ball is created with it switched off.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicsConstants.h"

namespace sky::test {
namespace {

constexpr float g = 9.81f;     // m/s²
// 0.02 s, since 50 steps make one second; the expected values below scale with it.
constexpr float dt = Time::kFixedStep;

TEST(RigidbodyTest, FreeFallOverOneSecondMatchesHalfGTSquared) {
  PhysicsFixture f;
  SceneObject* ball = f.Ball("Ball", {0, 100, 0});
  f.Step(50);  // 1 s
  const float fallen = 100 - ball->transform().position().y;
  // The band is 4.905 m give or take 0.049 m. Updating the velocity first and then moving by it
  // would fall 9.81 × 0.02² × (50 × 51 / 2) = 5.003 m, which is outside, so the integration has to
  // be closer than that.
  EXPECT_NEAR(fallen, 0.5f * g, 0.01f * 0.5f * g);
  EXPECT_NEAR(PhysicsFixture::Body(ball).velocity.y, -g, 0.01f * g);
}

TEST(RigidbodyTest, GravityOffKeepsABodyFloating) {
  PhysicsFixture f;
  SceneObject* ball = f.Ball("Ball", {0, 10, 0}, 0.5f, false);
  f.Step(25);
  EXPECT_FLOAT_EQ(ball->transform().position().y, 10);
}

TEST(RigidbodyTest, DragDividesVelocityEveryStep) {
  struct Case {
    float drag;
    int steps;
  };
  for (const Case c : {Case{0.5f, 10}, Case{2, 25}, Case{6, 5}}) {
    PhysicsFixture f;
    Rigidbody& body = PhysicsFixture::Body(f.Ball("Ball", {}, 0.5f, false));
    body.drag = c.drag;
    body.angularDrag = c.drag;
    body.velocity = {10, 0, 0};
    body.angularVelocity = {0, 4, 0};
    f.Step(c.steps);
    // Each step divides by 1 + drag × dt. With drag 6 over 5 steps that is 1.12^-5 = 0.567, so 10
    // m/s becomes 5.67; a continuous decay would give 5.49 and fail the tolerance. Linear and
    // angular drag follow the same rule.
    const float factor = std::pow(1 + c.drag * dt, -static_cast<float>(c.steps));
    EXPECT_NEAR(body.velocity.x, 10 * factor, 1e-3f) << "drag " << c.drag;
    EXPECT_NEAR(body.angularVelocity.y, 4 * factor, 1e-3f) << "drag " << c.drag;
  }
}

TEST(RigidbodyTest, ForceModesChangeVelocityAtOnceOrOverTheStep) {
  struct Case {
    ForceMode mode;
    float beforeStep;  // m/s after AddForce(10 along x) on 2 kg, before any step
    float afterStep;   // m/s after one step
  };
  // With 2 kg and a push of 10: VelocityChange ignores the mass and gives 10 m/s, Impulse gives 10
  // / 2 = 5, Force gives 10 × 0.02 / 2 = 0.1 and Acceleration, again without the mass, gives 0.2.
  // The first two must show before a step runs and must not be applied again by it.
  const Case cases[] = {
      {ForceMode::VelocityChange, 10, 10},
      {ForceMode::Impulse, 5, 5},
      {ForceMode::Force, 0, 10 * dt / 2},
      {ForceMode::Acceleration, 0, 10 * dt},
  };
  for (const Case& c : cases) {
    PhysicsFixture f;
    Rigidbody& body = PhysicsFixture::Body(f.Ball("Ball", {}, 0.5f, false));
    body.mass = 2;
    f.Step();
    body.AddForce({10, 0, 0}, c.mode);
    EXPECT_FLOAT_EQ(body.velocity.x, c.beforeStep) << static_cast<int>(c.mode);
    f.Step();
    EXPECT_NEAR(body.velocity.x, c.afterStep, 1e-5f) << static_cast<int>(c.mode);
    f.Step();
    EXPECT_NEAR(body.velocity.x, c.afterStep, 1e-5f) << "a plain force lasts one step only";
  }
}

TEST(RigidbodyTest, FrozenRotationsStayFrozenUnderOffCentreForces) {
  struct Case {
    bool x, y, z;
    Vector3 freeAxis;  // an axis left free, or zero when all are frozen
  };
  // The second row leaves only y free, so it also catches a freeze that blocks every axis.
  const Case cases[] = {{true, true, true, {}}, {true, false, true, {0, 1, 0}}};
  for (const Case& c : cases) {
    PhysicsFixture f;
    SceneObject* o = f.Box("Crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody& body = *o->AddComponent<Rigidbody>();
    body.useGravity = false;
    body.freezeRotationX = c.x;
    body.freezeRotationY = c.y;
    body.freezeRotationZ = c.z;
    // The offset is in world axes and does not turn with the crate, so the off-centre force gives
    // the same torque each time: (0.5, 0.5, 0.5) × (3, 2, 1) = (-0.5, 1, -0.5).
    for (int i = 0; i < 20; ++i) {
      // Pushes at a corner produce torque about every axis.
      body.AddForceAtPosition({3, 2, 1}, o->transform().position() + Vector3{0.5f, 0.5f, 0.5f});
      body.AddTorque({1, 1, 1}, ForceMode::Impulse);
      f.Step();
    }
    const Vector3 w = body.angularVelocity;
    // Splits the spin into the part about the free axis and the rest, which must vanish. With a
    // zero free axis this part is zero too, so the whole spin is checked.
    const Vector3 along = c.freeAxis * Vector3::Dot(w, c.freeAxis);
    EXPECT_NEAR((w - along).Magnitude(), 0, 1e-6f);
    const Vector3 up = o->transform().up();
    if (c.freeAxis == Vector3{}) {
      EXPECT_LT(Quaternion::Angle(o->transform().rotation(), Quaternion::Identity()), 1e-3f);
    } else {
      EXPECT_NEAR(up.y, 1, 1e-5f) << "turning about y only keeps the body upright";
      EXPECT_GT(along.Magnitude(), 0.1f) << "the free axis still turns";
    }
  }
}

TEST(RigidbodyTest, ConstantForceActsOnlyWhileEnabled) {
  PhysicsFixture f;
  SceneObject* o = f.Ball("Ball", {}, 0.5f, false);
  o->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // local forward is world +x
  auto* push = o->AddComponent<ConstantForce>();
  push->force = {0, 2, 0};
  push->relativeForce = {0, 0, 1};
  Rigidbody& body = PhysicsFixture::Body(o);
  f.Step(10);
  // 2 N along world y for 10 steps of 0.02 s gives 0.4 m/s on a mass of 1 kg; the relative 1 N,
  // turned onto world x, gives 0.2 m/s.
  EXPECT_NEAR(body.velocity.y, 2 * 10 * dt, 1e-4f);
  EXPECT_NEAR(body.velocity.x, 1 * 10 * dt, 1e-4f);
  push->SetEnabled(false);
  const Vector3 before = body.velocity;
  f.Step(10);
  EXPECT_NEAR((body.velocity - before).Magnitude(), 0, 1e-6f);
  push->SetEnabled(true);
  f.Step(5);
  // Only the 10 + 5 enabled steps count, not the 10 between them: 2 × 15 × 0.02 = 0.6 m/s.
  EXPECT_NEAR(body.velocity.y, 2 * 15 * dt, 1e-4f);
}

TEST(RigidbodyTest, ContinuousDetectionStopsAFastSmallSphereAtAThinWall) {
  struct Case {
    bool continuous;
    bool stopped;
  };
  // At 100 m/s the ball moves 2 m a step, so its centre goes 0, 2, 4. The wall spans x 2.95 to
  // 3.05 and the ball is only 0.1 m in radius, so at no step does it touch the wall, and without
  // continuous detection it passes through.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    PhysicsFixture f;
    f.Box("Wall", {3, 0, 0}, {0.1f, 5, 5});
    SceneObject* ball = f.Ball("Bullet", {0, 0, 0}, 0.1f, false);  // a 0.2 m sphere
    Rigidbody& body = PhysicsFixture::Body(ball);
    body.continuousCollision = c.continuous;
    body.velocity = {100, 0, 0};
    f.Step(10);
    EXPECT_EQ(ball->transform().position().x < 3, c.stopped) << "continuous " << c.continuous << ", x "
                                                               << ball->transform().position().x;
  }
}

TEST(RigidbodyTest, KinematicChildOfAMovingBodyKeepsItsLocalPose) {
  PhysicsFixture f;
  SceneObject* ball = f.Ball("SwingBall", {0, 5, 0}, 0.5f, false);
  PhysicsFixture::Body(ball).velocity = {3, 0, 2};
  SceneObject* rider = f.world.Create("Rider", ball);
  rider->AddComponent<CapsuleCollider>();
  rider->AddComponent<Rigidbody>()->isKinematic = true;
  const Vector3 localPos{0, -1.5f, 0};
  const Quaternion localRot = Quaternion::Euler(0, 30, 0);
  rider->transform().SetLocalPosition(localPos);
  rider->transform().SetLocalRotation(localRot);
  f.Step(30);
  EXPECT_NEAR((rider->transform().localPosition() - localPos).Magnitude(), 0, 1e-5f);
  EXPECT_LT(Quaternion::Angle(rider->transform().localRotation(), localRot), 1e-3f);
  EXPECT_NEAR((PhysicsFixture::Body(ball).velocity - Vector3{3, 0, 2}).Magnitude(), 0, 1e-4f) << "its rider does not push it";
  // The rider's collider is where its object is now.
  RaycastHit hit;
  // After 30 steps the ball has carried the rider about 1.8 m in x and 1.2 m in z. A collider left
  // at the start would be outside the ray's path, so the cast would miss.
  const Vector3 riderAt = rider->transform().position();
  ASSERT_TRUE(f.physics().Raycast(riderAt + Vector3{5, 0, 0}, {-1, 0, 0}, hit, 10));
  EXPECT_EQ(&hit.collider->gameObject(), rider);
  EXPECT_NEAR(hit.point.x, riderAt.x + 0.5f, 5e-3f);
}

TEST(RigidbodyTest, BodyAddedAtRunTimeTakesTheObjectsCollider) {
  PhysicsFixture f;
  f.Ground();
  SceneObject* crate = f.Box("Crate", {0, 3, 0}, {1, 1, 1});
  f.Step(5);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 3) << "a collider alone is static";
  Rigidbody* body = crate->AddComponent<Rigidbody>();
  // Two seconds are ample: the 2.5 m drop takes about 0.7 s, and the rest goes to settling at half
  // the crate's edge.
  f.Step(100);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "it fell and rests on the ground";
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), body);
  crate->GetComponent<Rigidbody>()->SetEnabled(false);
  f.Step(5);
  // Disabling the body must also release the collider, not just stop the motion.
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST(RigidbodyTest, ChildCollidersWithoutABodyBelongToTheParentsBody) {
  PhysicsFixture f;
  f.Ground();
  SceneObject* cart = f.world.Create("Cart");
  cart->transform().SetPosition({0, 4, 0});
  Rigidbody* body = cart->AddComponent<Rigidbody>();
  SceneObject* wheel = f.Box("Wheel", {}, {1, 1, 1}, cart);
  wheel->transform().SetLocalPosition({0, -1, 0});
  f.Step(150);
  // The cart has no collider of its own: it is held up by the wheel, whose centre is 1 m lower and
  // whose half edge is 0.5 m, hence 1.5.
  EXPECT_NEAR(cart->transform().position().y, 1.5f, 0.03f) << "the child's box rests on the ground";
  EXPECT_NEAR(wheel->transform().localPosition().y, -1, 1e-6f);
  RaycastHit hit;
  ASSERT_TRUE(f.physics().Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
  EXPECT_EQ(&hit.collider->gameObject(), wheel);
  // The hit names the child as the collider's object but the parent's body as the one struck.
  EXPECT_EQ(hit.rigidbody(), body);
}

// A body written back moves every child it carries; its shape (and Bullet's contacts with
// it) is built again only when a child collider moved or was scaled within the body.
TEST(RigidbodyTest, ChildCollidersRebuildTheBodyOnlyWhenTheyMoveWithinIt) {
  struct Case {
    const char* name;
    void (*change)(SceneObject& wheel, SceneObject& axle);
  };
  // In the last row the wheel's own local transform stays the same; only its pose relative to the
  // cart changes, through the object between them. Comparing local transforms alone would miss it.
  const Case cases[] = {
      {"child moved", [](SceneObject& w, SceneObject&) { w.transform().SetLocalPosition({0.25f, -1, 0}); }},
      {"child turned", [](SceneObject& w, SceneObject&) { w.transform().SetLocalRotation(Quaternion::Euler(0, 30, 0)); }},
      {"child scaled", [](SceneObject& w, SceneObject&) { w.transform().SetLocalScale({1, 1, 2}); }},
      {"middle object moved", [](SceneObject&, SceneObject& a) { a.transform().SetLocalPosition({0, 0, 0.5f}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsFixture f;
    f.Ground();
    SceneObject* cart = f.world.Create("Cart");
    cart->transform().SetPosition({0, 1.6f, 0});
    Rigidbody* body = cart->AddComponent<Rigidbody>();
    SceneObject* axle = f.world.Create("Axle", cart);
    SceneObject* wheel = f.Box("Wheel", {}, {1, 1, 1}, axle);
    wheel->transform().SetLocalPosition({0, -1, 0});
    f.Step(60);  // settled on the ground
    body->velocity = {2, 0, 0};
    // Read after settling, so that builds made while the objects were set up and landed do not
    // count.
    const size_t builds = f.physics().shapeBuildCount();
    const size_t pairs = f.physics().contactPairCount();
    f.Step(20);  // sliding: the body and its children move every step
    // Without real movement the unchanged counters below would prove nothing.
    EXPECT_GT(cart->transform().position().x, 0.2f);
    EXPECT_EQ(f.physics().shapeBuildCount(), builds) << "nothing moved within the body";
    EXPECT_EQ(f.physics().contactPairCount(), pairs);
    c.change(*wheel, *axle);
    f.Step();
    EXPECT_EQ(f.physics().shapeBuildCount(), builds + 1);
    f.Step(5);
    EXPECT_EQ(f.physics().shapeBuildCount(), builds + 1) << "built once for the one change";
  }
}

TEST(RigidbodyTest, MovedByCodeTheBodyStartsFromItsNewPlace) {
  PhysicsFixture f;
  SceneObject* ball = f.Ball("Ball", {0, 0, 0}, 0.5f, false);
  PhysicsFixture::Body(ball).velocity = {1, 0, 0};
  f.Step(10);
  ball->transform().SetPosition({0, 20, 0});
  f.Step();
  // One step at 1 m/s from the new place gives x = 0.02. Had the step gone on from the old place,
  // x would be about 0.22; had the move cleared the velocity, it would be 0.
  EXPECT_NEAR(ball->transform().position().x, dt, 1e-4f);
  EXPECT_NEAR(ball->transform().position().y, 20, 1e-4f);
}

TEST(RigidbodyTest, KinematicBodyFollowsMovePosition) {
  PhysicsFixture f;
  SceneObject* lift = f.Box("Lift", {}, {2, 0.2f, 2});
  Rigidbody& body = *lift->AddComponent<Rigidbody>();
  body.isKinematic = true;
  f.Step();
  body.MovePosition({0, 1, 0});
  f.Step();
  EXPECT_FLOAT_EQ(lift->transform().position().y, 1);
  RaycastHit hit;
  ASSERT_TRUE(f.physics().Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  // The lift's centre is at 1 and it is 0.2 m thick, so its top is at 1.1: the collider moved
  // along with the transform.
  EXPECT_NEAR(hit.point.y, 1.1f, 1e-3f);
}

TEST(RigidbodyTest, BadMassIsReportedAndReplaced) {
  PhysicsFixture f;
  LogCapture log;
  // The error is expected to name this path, so it is set before the bad value is stepped.
  f.scene().SetFile("levels/Bad.json");
  Rigidbody& body = PhysicsFixture::Body(f.Ball("Ball", {}, 0.5f, false));
  body.mass = -3;
  body.AddForce({1, 0, 0}, ForceMode::Force);
  f.Step(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "levels/Bad.json: object 'Ball', component 'Rigidbody', field 'mass'"));
  // The force must still yield a usable velocity, which shows that the step carries on after the
  // report.
  EXPECT_TRUE(std::isfinite(body.velocity.x));
}

}  // namespace
}  // namespace sky::test
