#pragma once
// Asking the memory for the lines a caller is about to read, so that their cache misses
// overlap its work instead of following it one after another. A hint only: nothing is
// read, and a null pointer is allowed.
#include <cstddef>
#include <cstdint>

namespace sky {

inline constexpr uintptr_t kCacheLine = 64;  // bytes

// Every line that holds a byte of [at, at + bytes).
inline void PrefetchBytes(const void* at, size_t bytes) {
  if (!at) return;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(at);
  for (uintptr_t line = begin & ~(kCacheLine - 1); line < begin + bytes; line += kCacheLine)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

template <class T>
void PrefetchObject(const T* object) {
  PrefetchBytes(object, sizeof(T));
}

}  // namespace sky
