/*
 * Supplies the vector, quaternion, colour and matrix arithmetic that the rest of the program
 * passes around by value. Short formulas are inline here, longer ones are only declared. Rotations
 * and matrices act on what stands to their right, so in a chain of quaternion products the
 * rightmost rotation happens first. The inline rotation formulas expect unit quaternions and do
 * not check for them, while the divisions that normalise or project guard against lengths near
 * zero. Default objects are usable as they are: zero vectors, identity rotation and matrix, opaque
 * white.
 */
#pragma once
// Small value types for the game's maths. Conventions: x right, y up, z forward
// (left-handed). A positive rotation about x pitches forward down, about y turns right
// seen from above; Euler angles (degrees) apply z, then x, then y.
#include <cmath>
#include <string>

namespace sky {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Serves both as a length limit (Quaternion::Normalized) and as a squared-length limit
// (Vector3::Project), where 1e-6 means a length of 0.001.
inline constexpr float Epsilon = 1e-6f;

// The lower bound is tested first, so it wins if min exceeds max. NaN fails both tests and is
// returned unchanged.
inline float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
inline int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t);          // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);  // shortest signed difference, degrees
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float Sign(float f);                             // 1 for zero and positive, -1 for negative
bool Approximately(float a, float b);
// Critically damped smoothing toward target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  // There is no guard here: s = 0 gives infinities or NaN, so callers must rule it out.
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  // Exact comparison of each component, without tolerance. Results of different calculations
  // rarely match this way.
  bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  Vector2 Normalized() const;
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vector3&) const = default;
  // Index 0 is x and 1 is y; every other index reads z, without a range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Saves the square root when only comparing lengths; the limit must then be squared too, for
  // example 25 for a distance of 5.
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {  // zero for vectors shorter than 1e-5
    const float m = Magnitude();
    // The limit keeps rounding noise from being blown up into a direction. (3, 0, 4) has length 5
    // and gives (0.6, 0, 0.8).
    return m > 1e-5f ? *this / m : Vector3{};
  }

  // Both lengths times the cosine of the angle between them: 0 when perpendicular, negative beyond
  // 90 degrees.
  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to both inputs, and zero when they are parallel. Swapping the arguments flips
  // the sign: Right with Up gives (0, 0, 1), Forward, while Up with Right gives Back.
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // A t outside 0..1 runs past the ends: from 0 to 10 with t = 1.5 gives 15.
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Dividing by the squared length means onNormal need not be of unit length. For v = (3, 4, 0)
  // and onNormal = (2, 0, 0) the dot product is 6 and sq is 4, so the result is onNormal * 1.5 =
  // (3, 0, 0).
  static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sq = onNormal.SqrMagnitude();
    return sq < Mathf::Epsilon ? Zero() : onNormal * (Dot(v, onNormal) / sq);
  }
  // Subtracts the part along the normal: (3, 4, 0) on the ground plane (normal Up) leaves (3, 0,
  // 0). For a normal near zero Project returns zero, so v comes back unchanged.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
  static float Angle(const Vector3& from, const Vector3& to);  // unsigned, degrees
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed = INFINITY);

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
};
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Compares components, not rotations: q and -q turn a vector the same way but are unequal here.
  bool operator==(const Quaternion&) const = default;

  // The order matters: (a * b) * v equals a * (b * v) for unit quaternions. The product is not
  // normalised, so long chains drift from unit length through rounding and need Normalized now and
  // then.
  Quaternion operator*(const Quaternion& o) const {  // this applied after o
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Equals q * v * inverse(q) for a unit quaternion, at the cost of two cross products. For 90
  // degrees about y, u = (0, 0.707, 0) and w = 0.707; Forward gives t = (1.414, 0, 0), then (0, 0,
  // 1) + (1, 0, 0) + (0, 0, -1) = Right.
  Vector3 operator*(const Vector3& v) const {  // rotates v
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // This is the conjugate, which is the inverse only at unit length. For a quaternion of length 2,
  // the product with it would have w = 4 instead of 1.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Quaternion Normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > Mathf::Epsilon ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
  }
  Vector3 EulerAngles() const;  // degrees, each in 0..360

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float deg, const Vector3& axis);
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped, shorter arc
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);   // t clamped, normalised
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg);
  // Since q and -q are the same rotation, the sign says nothing about how close two rotations are;
  // the absolute value does, reaching 1 for equal ones.
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(const Quaternion& a, const Quaternion& b);  // degrees, 0..180
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  // Alpha is scaled along with the colour, so White() * 0.5f is also half transparent. Neither
  // this nor the sum below clamps to 0..1.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static Color Lerp(const Color& a, const Color& b, float t);
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// A 4x4 column-major matrix for transforms (column j is m[j*4 .. j*4+3]).
struct Matrix4 {
  // Identity, listed column by column; the translation sits in m[12], m[13] and m[14].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Matrix4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  // The same for a rotation already of unit length (it is not normalised again).
  static Matrix4 TRSOfUnitRotation(const Vector3& t, const Quaternion& r, const Vector3& s);
  Matrix4 operator*(const Matrix4& o) const;
  // The product of two affine matrices (bottom row 0, 0, 0, 1): the same result as the
  // full product without the work on the bottom row and the zeros.
  Matrix4 MultiplyAffine(const Matrix4& o) const;
  // Treats p as having a fourth component of 1, so the translation is added. The bottom row is
  // ignored and there is no perspective division, which suits affine matrices only.
  Vector3 MultiplyPoint(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // For directions and offsets: leaves the translation out but still applies rotation and scale,
  // so a unit vector may not stay one.
  Vector3 MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
  Matrix4 Inverse() const;
  Vector3 Translation() const { return {m[12], m[13], m[14]}; }
};

std::string ToString(const Vector3& v);
std::string ToString(const Quaternion& q);

}  // namespace sky
