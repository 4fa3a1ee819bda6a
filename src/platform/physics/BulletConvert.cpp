/*
 * Drops the signs of a scale: (-2, 1, -0.5) becomes (2, 1, 0.5).
 */
#include "platform/physics/BulletConvert.h"

#include <cmath>

namespace sky {

Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

}  // namespace sky
