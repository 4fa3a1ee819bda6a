/*
 * Extracts inward-facing planes from a view-projection matrix and rejects shapes that lie outside
 * any one of them.
 */
#include "platform/render/Frustum.h"

#include <cmath>

namespace sky {

Frustum Frustum::FromMatrix(const Matrix4& viewProjection) {
  Frustum f;
  const float* m = viewProjection.m;
  // Row 3 ± row i of the matrix: left/right, bottom/top, near/far.
  for (int i = 0; i < 3; ++i)
    for (int side = 0; side < 2; ++side) {
      float* p = f.planes[i * 2 + side];
      const float sign = side == 0 ? 1.0f : -1.0f;
      // Element m[k * 4 + i] is row i, column k; for i = 0 the two sides are w + x >= 0 and w - x
      // >= 0.
      for (int k = 0; k < 4; ++k) p[k] = m[k * 4 + 3] + sign * m[k * 4 + i];
      // Unit normals make the plane value a true distance, comparable with SeesSphere's radius.
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (len > 0)
        for (int k = 0; k < 4; ++k) p[k] /= len;
    }
  return f;
}

bool Frustum::SeesSphere(const Vector3& c, float radius) const {
  for (const auto& p : planes)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
  return true;
}

bool Frustum::SeesBox(const Vector3& lo, const Vector3& hi) const {
  for (const auto& p : planes) {
    // The corner furthest along the plane's normal.
    const Vector3 v(p[0] >= 0 ? hi.x : lo.x, p[1] >= 0 ? hi.y : lo.y, p[2] >= 0 ? hi.z : lo.z);
    // If even this corner is outside, the whole box is.
    if (p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3] < 0) return false;
  }
  return true;
}

}  // namespace sky
