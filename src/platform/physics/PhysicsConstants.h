#pragma once
// Tunables of the physics layer, in one place.
#include "platform/core/Math.h"

namespace sky::PhysicsConstants {

inline constexpr Vector3 kGravity{0, -9.81f, 0};  // m/s²
inline constexpr float kMaxRayDistance = 100000;  // m; "infinite" rays are cut here
// A solid contact starts when two colliders come this close and lasts while Bullet keeps
// the contact manifold (it drops points beyond its 0.02 m breaking threshold). The gap
// keeps resting contacts from flickering between touching and not.
inline constexpr float kTouchDistance = 0.005f;  // m
inline constexpr float kMinMass = 1e-7f;         // kg; smaller masses are raised to this
inline constexpr float kMinExtent = 1e-4f;       // m; shapes are never thinner than this
// The largest a file may give; the solver loses its footing past these, then gives NaN.
inline constexpr double kMaxFileMass = 1e6;      // kg, either sign (signs are mended when the body is made)
inline constexpr double kMaxFileExtent = 1e5;    // m, of a collider's size, radius or height
inline constexpr double kMaxFileSpeed = 1e5;     // m/s or rad/s, of a starting velocity
inline constexpr float kBoxMargin = 0.04f;       // m; Bullet's default convex margin
// A body falls asleep after 2 s below both speeds (Bullet's 0.8 m/s default would put
// slow pendulum swings to sleep).
inline constexpr float kSleepLinear = 0.1f;   // m/s
inline constexpr float kSleepAngular = 0.1f;  // rad/s
inline constexpr size_t kMovingCellsPerBlock = 64;  // entry cells of bodies and riding volumes per block (about 70 KB)
inline constexpr size_t kFixedCellsPerBlock = 256;  // entry cells of static colliders per block (about 180 KB)
inline constexpr size_t kTreeRebuildCount = 256;  // objects added or rebuilt in one sync after which the bounds tree is sorted whole
inline constexpr unsigned kBuildOrderSeed = 1;    // of the shuffled order in which such a batch enters Bullet
inline constexpr float kJointErp = 0.5f;         // share of a joint's length error removed per step
inline constexpr float kCcdShare = 0.8f;         // swept sphere radius as a share of the body's smallest half extent

}  // namespace sky::PhysicsConstants
