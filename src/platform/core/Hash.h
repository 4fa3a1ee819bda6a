#pragma once
// Stable identifiers for names: 32-bit FNV-1a of the UTF-8 bytes, the same on every run
// and platform. Case matters ("horizontal" and "Horizontal" differ).
#include <cstdint>
#include <string_view>

namespace sky {

constexpr int32_t StableHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

}  // namespace sky
