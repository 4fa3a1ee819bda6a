// The maths conventions every subsystem relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

namespace sky {
namespace {

constexpr float kTol = 1e-4f;

// The tolerance bounds the error on each axis separately, not the distance between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct RotationCase {
  // Becomes part of the test's name, so it has to differ between cases.
  const char* what;
  Vector3 euler;    // degrees
  Vector3 input;
  Vector3 expected;
};

class RotationConventions : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotationConventions, EulerRotatesAsDocumented) {
  const RotationCase& c = GetParam();
  ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Math, RotationConventions,
    ::testing::Values(
        //            what                          euler            input        expected
        RotationCase{"positive x pitches forward down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        RotationCase{"positive y turns right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        RotationCase{"positive z rolls right to up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // z first (right rolls to up), then x (up pitches to forward), then y (forward turns to right);
        // any other order ends elsewhere.
        RotationCase{"order z then x then y", {90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        RotationCase{"y after x on forward", {45, 90, 0}, {0, 0, 1}, {0.7071f, -0.7071f, 0}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "positive y turns right"
      // becomes "positive_y_turns_right".
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Math, EulerAnglesRoundTripInZeroTo360) {
  const Vector3 cases[] = {{10, 20, 30}, {350, 5, 300}, {0, 270, 0}, {80, 190, 10}};
  for (const Vector3& e : cases) {
    const Quaternion q = Quaternion::Euler(e);
    // Compares the rotations, not the angles: (x, y, z) and (180 - x, y + 180, z + 180) are the
    // same rotation, so the angles read back need not be the ones put in.
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(q.EulerAngles())), 0.01f) << ToString(e);
    const Vector3 out = q.EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f);
      // The upper end is excluded: a full turn has to read as 0, not 360.
      EXPECT_LT(out[i], 360.0f);
    }
  }
}

TEST(Math, LerpAndSlerpClampTheirFactor) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
  ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2), {10, 0, 0});
  const Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
  // A factor of 3 counts as 1 and one of -3 as 0, so the result stops at an end instead of turning
  // on past it.
  EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, 3), b), 0.01f);
  EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, -3), a), 0.01f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), a), 45, 0.01f);
}

TEST(Math, SlerpTakesTheShorterArc) {
  const Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 350, 0);
  // Halfway between 10 and 350 the short way is 0, not 180.
  EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), Quaternion::Identity()), 0.01f);
}

TEST(Math, LookRotationFacesForwardAndZeroGivesIdentity) {
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), {1, 0, 0});
  // Looking backwards has to be a half turn about y. A half turn about x would face the same way
  // but leave up pointing down.
  ExpectNear(Quaternion::LookRotation({0, 0, -1}) * Vector3::Up(), {0, 1, 0});
  const Vector3 dir = Vector3{1, -2, 3}.Normalized();
  ExpectNear(Quaternion::LookRotation(dir) * Vector3::Forward(), dir);
  // A zero direction cannot be normalised, so the identity is returned, compared here exactly.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  // Straight up with the default up still gives a valid rotation facing up.
  ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::Forward(), {0, 1, 0});
}

TEST(Math, FromToRotationIsTheSmallestRotation) {
  const Vector3 a{1, 0, 0}, b{0, 1, 0};
  const Quaternion q = Quaternion::FromToRotation(a, b);
  ExpectNear(q * a, b);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), 90, 0.01f);
  // Opposite vectors have a zero cross product and so give no axis. Any half turn about a
  // perpendicular axis is right, so the test checks where the vector lands and not which rotation
  // was chosen.
  ExpectNear(Quaternion::FromToRotation(a, -a) * a, -a);
}

TEST(Math, AngleBetweenVectorsAndRotations) {
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-3f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 0, 0}), 180, 1e-3f);
  // A zero vector has no direction; the angle must be exactly 0 and not a NaN from dividing by its
  // length.
  EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0);
  // Forward to right about up is positive, the same sense in which a positive y angle turns.
  EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::Up()), 90, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 100, 0)), 70, 1e-2f);
}

// The smoother against its formula, step by step.
TEST(Math, SmoothDampFollowsTheFormulaAndNeverOvershoots) {
  const float smoothTime = 0.3f, dt = 0.02f;
  float current = 0, velocity = 0;
  float refCurrent = 0, refVelocity = 0;
  const float target = 10;
  // The first step by hand: omega = 6.667, x = 0.1333, e = 0.8753; change = -10 and temp = -1.333,
  // so the value moves to 10 - 11.333 * 0.8753 = 0.08 and the velocity to about 7.78. The 200
  // steps cover 4 s, over 13 smoothing times, enough to settle on the target.
  for (int i = 0; i < 200; ++i) {
    const float omega = 2 / smoothTime, x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = refCurrent - target;
    const float temp = (refVelocity + omega * change) * dt;
    refVelocity = (refVelocity - omega * temp) * e;
    refCurrent = target + (change + temp) * e;
    if (refCurrent > target) refCurrent = target;

    // SmoothDamp updates velocity in place. The same variable must go into every step, or the
    // motion would start from rest each time.
    current = Mathf::SmoothDamp(current, target, velocity, smoothTime, dt);
    ASSERT_NEAR(current, refCurrent, 1e-4f) << "step " << i;
    ASSERT_LE(current, target);
  }
  EXPECT_NEAR(current, target, 1e-3f);
}

TEST(Math, ClampAndDeltaAngle) {
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::Clamp(-1.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(2.0f), 1.0f);
  // The plain difference is 10 - 350 = -340; a full turn added gives the short way, 20. Swapping
  // the arguments swaps the sign.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
}

TEST(Math, TransformMatrixAndInverse) {
  const Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale, then rotation, then translation: {0, 0, 1} grows to {0, 0, 2}, turns to {2, 0, 0} and
  // moves to {3, 2, 3}.
  ExpectNear(m.MultiplyPoint({0, 0, 1}), {3, 2, 3});
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({4, 5, 6})), {4, 5, 6});
}

// The transform cache composes world matrices with the affine product and builds local
// matrices from rotations it keeps normalised: both must give what the general forms give.
TEST(Math, AffineProductAndUnitRotationMatrixMatchTheGeneralForms) {
  struct Case {
    const char* what;
    // Position, Euler angles in degrees and scale of the left (1) and right (2) factor of the
    // product.
    Vector3 t1, e1, s1, t2, e2, s2;
  };
  const Case cases[] = {
      {"identity pair", {}, {}, {1, 1, 1}, {}, {}, {1, 1, 1}},
      {"turned, moved, unit scale", {1, 2, 3}, {10, 20, 30}, {1, 1, 1}, {-4, 0.5f, 2}, {0, 90, 0}, {1, 1, 1}},
      {"uneven scales", {0, 1, 0}, {45, 0, 0}, {2, 0.5f, 1}, {3, 0, -1}, {0, 0, 60}, {0.3f, 4, 1.5f}},
      {"negative scale and far away", {1e4f, -2e3f, 5e2f}, {-170, 35, 80}, {-1, 1, 1}, {0.01f, 0.02f, 0.03f}, {5, 5, 5}, {1, 1, -2}},
      {"zero scale", {1, 1, 1}, {0, 30, 0}, {0, 1, 1}, {2, 2, 2}, {90, 0, 0}, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    const Matrix4 a = Matrix4::TRS(c.t1, Quaternion::Euler(c.e1), c.s1);
    const Matrix4 b = Matrix4::TRS(c.t2, Quaternion::Euler(c.e2), c.s2);
    const Matrix4 full = a * b, affine = a.MultiplyAffine(b);
    // Exact equality, with no tolerance: the affine shortcut may skip work but not change a value.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(affine.m[i], full.m[i]) << c.what << " element " << i;
    const Quaternion unit = Quaternion::Euler(c.e2);
    // The same rotation with a quaternion three times too long. TRS has to give the matrix of the
    // unit rotation anyway, which makes it the reference for the form that is handed a unit
    // quaternion.
    const Matrix4 general = Matrix4::TRS(c.t2, Quaternion{unit.x * 3, unit.y * 3, unit.z * 3, unit.w * 3}, c.s2);
    const Matrix4 ofUnit = Matrix4::TRSOfUnitRotation(c.t2, unit, c.s2);
    // The allowed error grows with the element: 1e-6 for an element of 0, 5e-6 for the translation
    // of -4.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ofUnit.m[i], general.m[i], 1e-6f * (1 + std::fabs(general.m[i]))) << c.what;
  }
}

}  // namespace
}  // namespace sky
