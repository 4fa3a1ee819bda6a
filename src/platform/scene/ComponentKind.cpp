/*
 * Keeps one answer table per concrete type, made under a lock on first request, and numbers the
 * queried types from a shared counter.
 */
#include "platform/scene/ComponentKind.h"

#include <map>
#include <memory>
#include <mutex>

namespace sky {

ComponentKind& ComponentKind::For(std::type_index type) {
  static std::mutex mutex;
  static std::map<std::type_index, std::unique_ptr<ComponentKind>> kinds;
  const std::lock_guard lock(mutex);
  std::unique_ptr<ComponentKind>& kind = kinds[type];
  if (!kind) kind = std::make_unique<ComponentKind>();
  return *kind;
}

uint32_t ComponentKind::NextQuery() {
  static std::atomic<uint32_t> next{0};
  // Relaxed order suffices, since only uniqueness matters.
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace sky
