/*
 * Serves each size class from a list of freed places first, then from the unused part of its
 * current block, and takes a new block when that runs out. One mutex guards all classes.
 */
#include "platform/scene/ScenePool.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SKY_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SKY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SKY_POISON(p, n) ((void)(p), (void)(n))
#define SKY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace sky::ScenePool {
namespace {

constexpr size_t kGrain = alignof(std::max_align_t);  // bytes; every place is aligned to it
constexpr size_t kClassCount = kMaxPooledBytes / kGrain;
constexpr size_t kBlockBytes = 256 * 1024;

struct SizeClass {
  std::vector<void*> freed;  // places to reuse, the last freed first
  char* next = nullptr;      // the current block's unused part
  char* end = nullptr;
  size_t live = 0;
};

struct Pool {
  std::mutex mutex;
  std::array<SizeClass, kClassCount> classes;
  std::vector<void*> blocks;  // kept for the run
};

Pool& Instance() {
  static Pool* pool = new Pool;  // never destroyed: objects may be freed during static teardown
  return *pool;
}

// Rounds up to whole grains, counted from 0: with a 16-byte grain, 1 and 16 give class 0, 17 gives
// 1 and 2048 gives 127. Zero would wrap around, so callers rule it out first.
size_t ClassOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

void* Allocate(size_t bytes) {
  if (bytes == 0 || bytes > kMaxPooledBytes) return ::operator new(bytes);
  const size_t placeBytes = (ClassOf(bytes) + 1) * kGrain;
  Pool& pool = Instance();
  const std::lock_guard lock(pool.mutex);
  SizeClass& c = pool.classes[ClassOf(bytes)];
  void* place;
  if (!c.freed.empty()) {
    place = c.freed.back();
    c.freed.pop_back();
  } else {
    // A new class has both pointers null, so the difference is 0 and its first allocation takes a
    // block.
    if (static_cast<size_t>(c.end - c.next) < placeBytes) {
      char* block = static_cast<char*>(::operator new(kBlockBytes));
      pool.blocks.push_back(block);
      c.next = block;
      // The end is cut to a whole number of places: for 48 bytes, 262144 leaves 16 over, so 262128
      // are used.
      c.end = block + kBlockBytes - kBlockBytes % placeBytes;
      SKY_POISON(block, kBlockBytes);
    }
    place = c.next;
    c.next += placeBytes;
  }
  ++c.live;
  SKY_UNPOISON(place, placeBytes);
  return place;
}

// The size must fall in the class used by Allocate, since it alone decides which list receives the
// place.
void Free(void* memory, size_t bytes) {
  if (!memory) return;
  if (bytes == 0 || bytes > kMaxPooledBytes) {
    ::operator delete(memory);
    return;
  }
  const size_t placeBytes = (ClassOf(bytes) + 1) * kGrain;
  Pool& pool = Instance();
  const std::lock_guard lock(pool.mutex);
  SizeClass& c = pool.classes[ClassOf(bytes)];
  SKY_POISON(memory, placeBytes);
  c.freed.push_back(memory);
  --c.live;
}

// Sizes of one class are counted together, and sizes outside the pool give 0.
size_t LiveCount(size_t bytes) {
  if (bytes == 0 || bytes > kMaxPooledBytes) return 0;
  Pool& pool = Instance();
  const std::lock_guard lock(pool.mutex);
  return pool.classes[ClassOf(bytes)].live;
}

}  // namespace sky::ScenePool
