#pragma once
// Seedable uniform random numbers. Float ranges include both ends; int ranges exclude max.
#include <cstdint>
#include <random>

namespace sky {

class Random {
 public:
  static void InitState(uint32_t seed);
  static float Range(float minInclusive, float maxInclusive);
  static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
  static float Value();                                  // 0..1 inclusive

 private:
  static std::mt19937& Engine();
};

}  // namespace sky
