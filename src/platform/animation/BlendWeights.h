#pragma once
// How much each child of a blend contributes for the current parameter values.
#include <vector>

#include "platform/animation/AnimatorController.h"

namespace sky {

class BlendWeights {
 public:
  // 1D: linear between the two thresholds around x, held at the ends.
  static void Compute1D(const BlendTreeDef& blend, float x, std::vector<float>& weights);
  // 2D: gradient-band interpolation; exact at each child's position, weights sum to 1.
  static void Compute2D(const BlendTreeDef& blend, Vector2 p, std::vector<float>& weights);
};

}  // namespace sky
