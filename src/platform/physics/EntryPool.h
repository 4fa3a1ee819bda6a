#pragma once
// Cells for the physics world's entries, each holding the entry, its Bullet collision object
// and room for its shape (ShapeSpace), carved out of large blocks in the order they are made.
// Bullet's per-step passes walk the bodies in the order they were added, and pair callbacks
// go from an object to its entry: with the three together and the cells one after another,
// a step streams through a few contiguous runs of memory instead of missing the cache once
// for every separately allocated piece. The world keeps two pools: one whose cells fit a
// rigid body (bodies and the trigger volumes riding them, so a character's probe lies beside
// its body) and one whose cells fit a plain collision object (a level's static colliders).
// A freed cell is reused by the next entry made; blocks are kept until the pool goes.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsEntry.h"

namespace sky {

class EntryPool {
 public:
  static constexpr size_t kCellAlign = 64;    // a cache line
  static constexpr size_t kShapeBytes = 80;  // the largest primitive shape (box, capsule)

  // Destroys the entry in its cell and gives the cell back.
  struct Deleter {
    EntryPool* pool = nullptr;
    void operator()(PhysicsEntry* entry) const { pool->Destroy(entry); }
  };
  using Handle = std::unique_ptr<PhysicsEntry, Deleter>;

  // nativeBytes: room for the largest Bullet object an entry of this pool holds.
  EntryPool(size_t nativeBytes, size_t cellsPerBlock);
  ~EntryPool();  // the entries must all be gone
  EntryPool(const EntryPool&) = delete;
  EntryPool& operator=(const EntryPool&) = delete;

  // A new entry in a free cell, its native object and shape room not yet used: the caller
  // builds the object with BuildNative.
  Handle Make(PhysicsEntry::Kind kind, SceneObject& object, Rigidbody* body);
  // The entry's Bullet object, made in its cell (a T of at most nativeBytes).
  template <class T, class... Args>
  T* BuildNative(PhysicsEntry& entry, Args&&... args) {
    static_assert(alignof(T) <= kCellAlign);
    T* native = ::new (NativeSpace(entry, sizeof(T))) T(std::forward<Args>(args)...);
    entry.native.reset(native);
    return native;
  }

  size_t liveCount() const { return live_; }
  size_t blockCount() const { return blocks_.size(); }
  size_t cellBytes() const { return cellBytes_; }
  // Where in a cell the Bullet object and the shape's room begin.
  size_t nativeOffset() const { return nativeOffset_; }
  size_t shapeOffset() const { return shapeOffset_; }
  // Whether the cell of `entry` lies in one of this pool's blocks.
  bool Owns(const PhysicsEntry* entry) const;
  // The cell of an entry whose Bullet object is `native`, worked out from its address alone.
  const void* CellOf(const void* native) const {
    return native ? static_cast<const std::byte*>(native) - nativeOffset_ : nullptr;
  }

 private:
  struct BlockFree {
    void operator()(std::byte* block) const;
  };
  void* NativeSpace(PhysicsEntry& entry, size_t bytes) const;
  std::byte* TakeCell();
  void Destroy(PhysicsEntry* entry);

  const size_t nativeOffset_;  // of the Bullet object in a cell
  const size_t nativeBytes_;
  const size_t shapeOffset_;
  const size_t cellBytes_;
  const size_t cellsPerBlock_;
  std::vector<std::unique_ptr<std::byte, BlockFree>> blocks_;
  size_t usedInLast_ = 0;       // cells of the last block handed out so far
  std::vector<std::byte*> free_;  // cells given back, the last one first reused
  size_t live_ = 0;
};

}  // namespace sky
