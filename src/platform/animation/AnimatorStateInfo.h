#pragma once
// What an animator layer is playing: the state's identifiers (stable hashes of its name
// and of "Layer.State"), its normalised time (whole loops included) and its length.
#include <cstdint>
#include <string_view>

#include "platform/core/Hash.h"

namespace sky {

struct AnimatorStateInfo {
  int32_t shortNameHash = 0;  // StableHash("State")
  int32_t fullPathHash = 0;   // StableHash("Layer.State")
  float normalizedTime = 0;   // 1.5 = half-way through the second loop
  float length = 0;           // seconds of one loop at speed 1
  float speed = 1;            // the state's speed times its multiplier parameter
  bool loop = false;
  bool valid = false;         // false when the layer plays nothing

  bool IsName(std::string_view name) const {
    const int32_t h = StableHash(name);
    return valid && (h == shortNameHash || h == fullPathHash);
  }
};

}  // namespace sky
