#pragma once
// Which GL context is current. GPU objects (textures, meshes, buffers) remember the
// context they were made in and only delete their names while that context lives, so a
// texture held past the window's end is released without touching a dead context.
#include <cstdint>

namespace sky {

class GpuContext {
 public:
  static uint32_t Current() { return current_; }       // 0 when no context is live
  static bool IsLive(uint32_t context) { return context != 0 && context == current_; }
  static uint32_t Begin() { return current_ = ++counter_; }  // the window made a context
  static void End() { current_ = 0; }                        // the window is deleting it

 private:
  static inline uint32_t current_ = 0;
  static inline uint32_t counter_ = 0;
};

}  // namespace sky
