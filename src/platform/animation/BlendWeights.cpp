/*
 * Turns parameter values into one weight per child by overwriting the caller's vector; either
 * function needs a blend with at least one child.
 */
#include "platform/animation/BlendWeights.h"

#include <algorithm>

namespace sky {

void BlendWeights::Compute1D(const BlendTreeDef& blend, float x, std::vector<float>& weights) {
  const auto& c = blend.children;
  weights.assign(c.size(), 0.0f);
  // Children may be listed in any order: find the nearest threshold below and above x.
  int below = -1, above = -1;
  for (int i = 0; i < static_cast<int>(c.size()); ++i) {
    if (c[i].threshold <= x && (below < 0 || c[i].threshold > c[below].threshold)) below = i;
    if (c[i].threshold >= x && (above < 0 || c[i].threshold < c[above].threshold)) above = i;
  }
  // Beyond the ends only one search succeeds and that child takes all the weight. Exactly on a
  // threshold both searches stop at the same first child, so the span divided by below is never
  // zero.
  if (below < 0 || above < 0 || below == above) {
    weights[below >= 0 ? below : above] = 1;
    return;
  }
  // Thresholds 0 and 2 with x = 0.5 give t = 0.25, so the weights are 0.75 and 0.25.
  const float t = (x - c[below].threshold) / (c[above].threshold - c[below].threshold);
  weights[below] = 1 - t;
  weights[above] = t;
}

void BlendWeights::Compute2D(const BlendTreeDef& blend, Vector2 p, std::vector<float>& weights) {
  const auto& c = blend.children;
  weights.assign(c.size(), 0.0f);
  float total = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    float w = 1;
    for (size_t j = 0; j < c.size() && w > 0; ++j) {
      if (i == j) continue;
      const Vector2 edge = c[j].position - c[i].position;
      const float lengthSq = Vector2::Dot(edge, edge);
      // Children at the same position would divide by zero; skipped as a pair, they get equal
      // weights.
      if (lengthSq <= Mathf::Epsilon) continue;
      // Falls from 1 at child i to 0 at child j, and the tightest limit wins.
      w = std::min(w, Mathf::Clamp01(1 - Vector2::Dot(p - c[i].position, edge) / lengthSq));
    }
    weights[i] = w;
    total += w;
  }
  if (total <= Mathf::Epsilon) {
    weights[0] = 1;
    return;
  }
  for (float& w : weights) w /= total;
}

}  // namespace sky
