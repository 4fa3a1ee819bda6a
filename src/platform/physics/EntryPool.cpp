#include "platform/physics/EntryPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A free cell is poisoned, so that any use of an entry (or its Bullet object or shape)
// after it was destroyed is reported as it would be for separately allocated ones.
#define SKY_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define SKY_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define SKY_POISON(at, bytes) ((void)(at), (void)(bytes))
#define SKY_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace sky {
namespace {

constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void EntryPool::BlockFree::operator()(std::byte* block) const { ::operator delete(block, std::align_val_t{kCellAlign}); }

EntryPool::EntryPool(size_t nativeBytes, size_t cellsPerBlock)
    : nativeOffset_(RoundUp(sizeof(PhysicsEntry), ShapeSpace::kAlign)),
      nativeBytes_(nativeBytes),
      shapeOffset_(RoundUp(nativeOffset_ + nativeBytes, ShapeSpace::kAlign)),
      cellBytes_(RoundUp(shapeOffset_ + kShapeBytes, kCellAlign)),
      cellsPerBlock_(cellsPerBlock < 1 ? 1 : cellsPerBlock) {}

EntryPool::~EntryPool() {
  // Unpoisoned before the blocks go back to the heap, which may hand them out again.
  for (const auto& block : blocks_) SKY_UNPOISON(block.get(), cellBytes_ * cellsPerBlock_);
}

std::byte* EntryPool::TakeCell() {
  if (!free_.empty()) {
    std::byte* cell = free_.back();
    free_.pop_back();
    return cell;
  }
  if (blocks_.empty() || usedInLast_ == cellsPerBlock_) {
    const size_t bytes = cellBytes_ * cellsPerBlock_;
    blocks_.emplace_back(static_cast<std::byte*>(::operator new(bytes, std::align_val_t{kCellAlign})));
    SKY_POISON(blocks_.back().get(), bytes);
    usedInLast_ = 0;
  }
  return blocks_.back().get() + cellBytes_ * usedInLast_++;
}

EntryPool::Handle EntryPool::Make(PhysicsEntry::Kind kind, SceneObject& object, Rigidbody* body) {
  std::byte* cell = TakeCell();
  SKY_UNPOISON(cell, cellBytes_);
  auto* entry = ::new (cell) PhysicsEntry(kind, object, body, cell + shapeOffset_, kShapeBytes);
  ++live_;
  return Handle(entry, Deleter{this});
}

void* EntryPool::NativeSpace(PhysicsEntry& entry, size_t bytes) const {
  if (bytes > nativeBytes_ || entry.native) throw std::bad_alloc();  // a pool made for smaller objects, or one built twice
  return reinterpret_cast<std::byte*>(&entry) + nativeOffset_;
}

void EntryPool::Destroy(PhysicsEntry* entry) {
  if (!entry) return;
  entry->~PhysicsEntry();
  auto* cell = reinterpret_cast<std::byte*>(entry);
  SKY_POISON(cell, cellBytes_);
  free_.push_back(cell);
  --live_;
}

bool EntryPool::Owns(const PhysicsEntry* entry) const {
  const auto* at = reinterpret_cast<const std::byte*>(entry);
  for (const auto& block : blocks_)
    if (at >= block.get() && at < block.get() + cellBytes_ * cellsPerBlock_) return (at - block.get()) % cellBytes_ == 0;
  return false;
}

}  // namespace sky
