#pragma once
// A list of registered objects with O(1) removal, for the lists that systems keep of
// their components (renderers, colliders, bodies). Each element stores its own index in
// the field `Slot`; removal moves the last element into the hole, so the order is not
// kept. Adding an element already in the list, or removing one that is not, does nothing.
#include <cstddef>
#include <vector>

namespace sky {

inline constexpr size_t kNoSlot = ~size_t{0};

template <class T, size_t T::*Slot>
class SlotList {
 public:
  void Add(T* item) {
    if (Contains(item)) return;
    item->*Slot = items_.size();
    items_.push_back(item);
  }
  void Remove(T* item) {
    if (!Contains(item)) return;
    const size_t index = item->*Slot;
    items_[index] = items_.back();
    items_[index]->*Slot = index;
    items_.pop_back();
    item->*Slot = kNoSlot;
  }
  void Clear() {
    for (T* item : items_) item->*Slot = kNoSlot;
    items_.clear();
  }
  bool Contains(const T* item) const {
    const size_t index = item->*Slot;
    return index < items_.size() && items_[index] == item;
  }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* operator[](size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace sky
