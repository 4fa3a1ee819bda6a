#pragma once
// Room for one collision shape beside the physics entry it belongs to, so that the entry,
// its Bullet object and its shape lie together in memory. A collider builds its shape in
// the room it is given when the shape fits and the room is free, else on the heap; either
// way the shape comes back in a ShapePtr that destroys it the right way.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

class btCollisionShape;

namespace sky {

class ShapeSpace;

// Destroys a shape made in a ShapeSpace in place (freeing the room), or deletes a heap one.
struct ShapeDeleter {
  ShapeSpace* space = nullptr;  // none: the shape is on the heap
  void operator()(btCollisionShape* shape) const;
};
using ShapePtr = std::unique_ptr<btCollisionShape, ShapeDeleter>;

class ShapeSpace {
 public:
  ShapeSpace() = default;
  ShapeSpace(void* at, size_t bytes) : at_(at), bytes_(bytes) {}
  ShapeSpace(const ShapeSpace&) = delete;
  ShapeSpace& operator=(const ShapeSpace&) = delete;

  template <class T>
  bool Fits() const {
    return at_ && !used_ && sizeof(T) <= bytes_ && alignof(T) <= kAlign;
  }
  bool used() const { return used_; }
  bool Holds(const btCollisionShape* shape) const { return used_ && shape == at_; }

  static constexpr size_t kAlign = 16;  // what Bullet's shapes ask for

 private:
  friend struct ShapeDeleter;
  template <class T, class... Args>
  friend ShapePtr MakeShape(ShapeSpace* space, Args&&... args);
  void* at_ = nullptr;
  size_t bytes_ = 0;
  bool used_ = false;
};

// A T built in `space` when it fits there (and the space is free), else on the heap.
template <class T, class... Args>
ShapePtr MakeShape(ShapeSpace* space, Args&&... args) {
  if (space && space->Fits<T>()) {
    T* shape = ::new (space->at_) T(std::forward<Args>(args)...);
    space->used_ = true;
    return ShapePtr(shape, ShapeDeleter{space});
  }
  return ShapePtr(new T(std::forward<Args>(args)...), ShapeDeleter{});
}

}  // namespace sky
