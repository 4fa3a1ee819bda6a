#include "platform/physics/ObjectRecords.h"

#include <bit>

namespace sky {
namespace {
constexpr size_t kFirstCapacity = 64;          // slots, a power of two
constexpr uint64_t kFibonacci = 0x9E3779B97F4A7C15ull;  // 2^64 / golden ratio: spreads aligned addresses
}  // namespace

size_t ObjectRecords::Home(const SceneObject* object) const {
  const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)) * kFibonacci;
  return static_cast<size_t>(bits >> (64 - std::countr_zero(slots_.size())));
}

size_t ObjectRecords::SlotOf(const SceneObject* object) const {
  const size_t mask = slots_.size() - 1;
  size_t i = Home(object);
  while (slots_[i].object && slots_[i].object != object) i = (i + 1) & mask;
  return i;
}

const ObjectRecords::Record* ObjectRecords::Find(const SceneObject& object) const {
  if (size_ == 0) return nullptr;
  const Record& r = slots_[SlotOf(&object)];
  return r.object ? &r : nullptr;
}

void ObjectRecords::Set(const SceneObject& object, std::span<const Item> items) {
  if (slots_.empty()) slots_.resize(kFirstCapacity);
  size_t slot = SlotOf(&object);
  if (items.empty()) {
    if (slots_[slot].object) Erase(slot);
    return;
  }
  if (!slots_[slot].object) {
    if (2 * (size_ + 1) > slots_.size()) {
      Grow();
      slot = SlotOf(&object);
    }
    ++size_;
  }
  Record& r = slots_[slot];
  r = Record{};
  r.object = &object;
  r.crowded = items.size() > kInlineItems;
  if (r.crowded) return;
  for (size_t i = 0; i < items.size(); ++i) {
    r.components[i] = items[i].component;
    r.roles[i] = items[i].role;
  }
  r.count = static_cast<uint8_t>(items.size());
}

void ObjectRecords::Grow() {
  std::vector<Record> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Record& r : old)
    if (r.object) slots_[SlotOf(r.object)] = r;
}

void ObjectRecords::Erase(size_t hole) {
  // Every record after the hole in its run moves back into it unless the hole lies
  // before that record's home slot (it would then not be found from its home).
  const size_t mask = slots_.size() - 1;
  for (size_t i = (hole + 1) & mask; slots_[i].object; i = (i + 1) & mask) {
    const size_t home = Home(slots_[i].object);
    const bool homeAfterHole = ((i - home) & mask) < ((i - hole) & mask);
    if (homeAfterHole) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = Record{};
  --size_;
}

}  // namespace sky
