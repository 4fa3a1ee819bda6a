#pragma once
// What the physics world has registered on a scene object (its colliders and its body, in
// the object's component order), found from the object in O(1). The step handles every
// moved object, and looking at each of its components to find the physics ones touched
// every component of every character each step; a record is one look-up.
//
// An open-addressing table keyed by the object: linear probing, at most half full,
// removal by shifting the following run back (no tombstones), so a look-up stays short
// however many objects come and go.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sky {

class Component;
class SceneObject;

enum class PhysicsRole : uint8_t { None, Collider, Body };

class ObjectRecords {
 public:
  static constexpr size_t kInlineItems = 2;  // a body and its collider, or a volume, or a static

  struct Item {
    Component* component = nullptr;
    PhysicsRole role = PhysicsRole::None;
  };
  // Half a cache line: a look-up reads one line.
  struct alignas(32) Record {
    const SceneObject* object = nullptr;  // none: an empty slot
    std::array<Component*, kInlineItems> components{};
    std::array<PhysicsRole, kInlineItems> roles{};
    uint8_t count = 0;
    // More items than fit here: the object's components are to be looked at instead.
    bool crowded = false;
    Item item(size_t i) const { return {components[i], roles[i]}; }
  };

  // The object's registered items become `items`, in that order; none removes its record.
  void Set(const SceneObject& object, std::span<const Item> items);
  const Record* Find(const SceneObject& object) const;
  size_t size() const { return size_; }

 private:
  size_t Home(const SceneObject* object) const;
  size_t SlotOf(const SceneObject* object) const;  // its slot, or the empty slot it would take
  void Grow();
  void Erase(size_t slot);

  std::vector<Record> slots_;
  size_t size_ = 0;
};

}  // namespace sky
