/*
 * Does the arithmetic behind scalars, vectors, quaternions, colours and 4x4 matrices. Nothing is
 * stored here between calls; the velocity that SmoothDamp carries from step to step belongs to the
 * caller. Public angles are in degrees and turn into radians only around the trigonometric calls.
 * Matrices are stored column by column, with row r of column c at m[c * 4 + r], and a product
 * applies its right-hand factor first. Euler and EulerAngles share one rotation order and have to
 * change together.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace sky {

namespace Mathf {
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero and give 0 instead. Reversed ends work: from 10 to 0, the value
// 2.5 gives 0.75.
float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
float MoveTowards(float current, float target, float maxDelta) {
  // Tested before stepping, so a step cannot overshoot: from 9 towards 10 by 3 gives 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
// floor rounds down for negatives too, so -30 with length 360 gives 330. The clamp catches results
// that rounding pushes just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// The shorter way round, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is -20.
float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  return delta > 180.0f ? delta - 360.0f : delta;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 at 1000; the Epsilon term keeps it from
  // vanishing near zero.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}

// A critically damped spring. Pass the same velocity variable at each step, since it carries the
// motion on to the next call.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: at x = 1 it gives 0.3683, against 0.3679.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  float change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed. From 0 to 100 with maxSpeed 10 and smoothTime 0.5,
  // change becomes -5 and the spring aims at 5, which is why originalTarget is kept.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // Never pass the target.
  if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
    result = originalTarget;
    // result has just become the target, so the velocity ends at 0 either way and the next step
    // starts from rest.
    velocity = deltaTime > 0 ? (result - originalTarget) / deltaTime : 0.0f;
  }
  return result;
}
}  // namespace Mathf

Vector2 Vector2::Normalized() const {
  // Vectors this short or shorter give the default vector, as dividing by a tiny length would blow
  // up rounding errors.
  const float m = Magnitude();
  return m > 1e-5f ? *this / m : Vector2{};
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos gives NaN; hence the clamp.
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float angle = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  const Vector3 d = target - current;
  const float dist = d.Magnitude();
  // The second test matters for a negative maxDelta, where a distance of 0 would otherwise reach
  // the division.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}
Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float m = v.Magnitude();
  return m > maxLength ? v / m * maxLength : v;
}
Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
  Vector3 out;
  // Each axis is damped by itself, so maxSpeed limits each component rather than the length of the
  // velocity.
  for (int i = 0; i < 3; ++i) out[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
  return out;
}

Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
  const Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  // A quaternion holds half the angle: 90 degrees about (0, 1, 0) gives (0, 0.7071, 0, 0.7071).
  const float h = deg * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Turns about z first, then x, then y, as the rightmost factor applies first.
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

namespace {
float WrapDegrees(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  // Puts angles a hair below a full turn at 0, so a rounding error of -0.00001 does not read as
  // 359.99999.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}
// Rotation matrix entry (row r, column c) of a unit quaternion.
struct RotationMatrix {
  float m[3][3];
  explicit RotationMatrix(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = 1 - 2 * (yy + zz); m[0][1] = 2 * (xy - wz);     m[0][2] = 2 * (xz + wy);
    m[1][0] = 2 * (xy + wz);     m[1][1] = 1 - 2 * (xx + zz); m[1][2] = 2 * (yz - wx);
    m[2][0] = 2 * (xz - wy);     m[2][1] = 2 * (yz + wx);     m[2][2] = 1 - 2 * (xx + yy);
  }
};
}  // namespace

Vector3 Quaternion::EulerAngles() const {
  // The matrix is Ry * Rx * Rz; m12 = -sin(x).
  const RotationMatrix r(Normalized());
  const float sx = Mathf::Clamp(-r.m[1][2], -1.0f, 1.0f);
  float ex, ey, ez;
  ex = std::asin(sx);
  // Both atan2 pairs below contain the factor cos(x), which nears 0 as x nears 90 degrees either
  // way and would leave only noise.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(r.m[0][2], r.m[2][2]);
    ez = std::atan2(r.m[1][0], r.m[1][1]);
  } else {  // gimbal lock: put everything into y
    ey = std::atan2(-r.m[2][0], r.m[0][0]);
    ez = 0.0f;
  }
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  if (r.SqrMagnitude() == 0.0f) {  // forward parallel to up: any right will do
    // Crosses with an axis that f does not lie along, so that the product keeps a usable length.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), f).Normalized();
    if (r.SqrMagnitude() == 0.0f) r = Vector3::Right();
  }
  const Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch computes a component known to be large and divides by four times it, so s stays
  // away from 0. A half turn about y has trace -1 and goes to the m11 branch, where s = 4 and y =
  // 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  const float d = Vector3::Dot(a, b);
  // Here the cross product and 1 + d both near 0, so the formula at the end would have nothing to
  // normalise.
  if (d < -0.999999f) {  // opposite: half turn about any perpendicular axis
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // Cross product and 1 + cosine are the half-angle quaternion up to a factor, so no trigonometry
  // is needed. From x to y gives (0, 0, 1, 1), normalised to 90 degrees about z.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  float cosTheta = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way.
  if (cosTheta < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // Nearly equal rotations would divide by a sine close to 0, so they are blended linearly.
  if (cosTheta > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  const float theta = std::acos(cosTheta);
  const float sinTheta = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / sinTheta, wb = std::sin(t * theta) / sinTheta;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}
// Blends components and normalises, which is cheaper than Slerp but does not turn at an even
// speed.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = Dot(a, bIn) < 0 ? Quaternion{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .Normalized();
}
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling. Differences below about
  // 0.16 degrees count as 0, which RotateTowards relies on.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}
Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 40 degrees between them and maxDeg 10, t is 0.25. A negative maxDeg stays at from,
  // because Slerp clamps t.
  return Slerp(from, to, std::min(1.0f, maxDeg / angle));
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Matrix4 Matrix4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
  return TRSOfUnitRotation(t, r.Normalized(), s);
}
// Skips the normalising that TRS does, so r must already have length 1 or the axes come out
// distorted.
Matrix4 Matrix4::TRSOfUnitRotation(const Vector3& t, const Quaternion& r, const Vector3& s) {
  const RotationMatrix rm(r);
  Matrix4 out;
  for (int c = 0; c < 3; ++c) {
    const float sc = c == 0 ? s.x : (c == 1 ? s.y : s.z);
    // Scales whole columns, so scale acts before rotation, along the object's own axes.
    for (int row = 0; row < 3; ++row) out.m[c * 4 + row] = rm.m[row][c] * sc;
    out.m[c * 4 + 3] = 0.0f;
  }
  out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1.0f;
  return out;
}
Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + r] * o.m[c * 4 + k];
      out.m[c * 4 + r] = sum;
    }
  return out;
}
// Right only when both matrices have the bottom row 0 0 0 1, as those of TRS do; that row is
// assumed, not read.
Matrix4 Matrix4::MultiplyAffine(const Matrix4& o) const {
  Matrix4 out;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      out.m[c * 4 + r] = m[r] * o.m[c * 4] + m[4 + r] * o.m[c * 4 + 1] + m[8 + r] * o.m[c * 4 + 2];
  for (int r = 0; r < 3; ++r)
    out.m[12 + r] = m[r] * o.m[12] + m[4 + r] * o.m[13] + m[8 + r] * o.m[14] + m[12 + r];
  out.m[3] = out.m[7] = out.m[11] = 0.0f;
  out.m[15] = 1.0f;
  return out;
}
Matrix4 Matrix4::Inverse() const {
  // glm stores columns first as well, so the 16 floats pass over unchanged. The matrix must be
  // invertible, which a scale of 0 rules out.
  const glm::mat4 inv = glm::inverse(glm::make_mat4(m));
  Matrix4 out;
  const float* p = glm::value_ptr(inv);
  std::copy(p, p + 16, out.m);
  return out;
}

// Rounded for reading; the exact value cannot be recovered from the text.
std::string ToString(const Vector3& v) { return fmt::format("({:.3f}, {:.3f}, {:.3f})", v.x, v.y, v.z); }
std::string ToString(const Quaternion& q) { return fmt::format("({:.4f}, {:.4f}, {:.4f}, {:.4f})", q.x, q.y, q.z, q.w); }

}  // namespace sky
