/*
 * Draws all numbers from one shared generator, so each draw shifts the results of every later one.
 */
#include "platform/core/Random.h"

namespace sky {

std::mt19937& Random::Engine() {
  // The fixed seed repeats the same sequence in each run until InitState is called.
  static std::mt19937 engine(0x5eed);
  return engine;
}

void Random::InitState(uint32_t seed) { Engine().seed(seed); }

float Random::Value() {
  // 24 random bits mapped onto 0..1 with both ends reachable.
  const uint32_t bits = Engine()() >> 8;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, because the span of two ints can overflow int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(Engine()() % span));
}

}  // namespace sky
