#pragma once
// Memory for scene objects and components, by size. Objects of one size are carved from
// large blocks in the order they are made, so what a frame walks in creation order (the
// callback lists, the renderer's and the physics world's lists) lies together in memory
// instead of scattered through the heap, and a scene's objects are made and freed
// without a trip through the general allocator each. A freed place is reused by the next
// object of its size; blocks are kept for the run, so memory stays at the largest scene.
// Thread-safe. Under AddressSanitizer freed places are poisoned until they are reused.
#include <cstddef>

namespace sky::ScenePool {

inline constexpr size_t kMaxPooledBytes = 2048;  // larger objects go to the general allocator

void* Allocate(size_t bytes);
void Free(void* memory, size_t bytes);

// Places of `bytes` handed out and not yet freed, for tests.
size_t LiveCount(size_t bytes);

}  // namespace sky::ScenePool
