#pragma once
// The six planes of a view volume, taken from a view-projection matrix (GL clip space),
// each normalised with its normal pointing inside, for sphere and box visibility tests.
#include "platform/core/Math.h"

namespace sky {

struct Frustum {
  float planes[6][4] = {};  // a, b, c, d with a·x + b·y + c·z + d >= 0 inside

  static Frustum FromMatrix(const Matrix4& viewProjection);
  bool SeesSphere(const Vector3& centre, float radius) const;
  // An axis-aligned box: false only when the box lies wholly outside one plane.
  bool SeesBox(const Vector3& lo, const Vector3& hi) const;
};

}  // namespace sky
