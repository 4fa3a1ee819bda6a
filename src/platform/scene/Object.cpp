/*
 * Maps ids to live objects through one shared table: the constructor claims a free or new slot,
 * the destructor empties it for reuse, and Resolve checks an id against it.
 */
#include "platform/scene/Object.h"

namespace sky {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<uint32_t> freeList;
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

}  // namespace

Object::Object() {
  ObjectTable& t = Table();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
}

Object::~Object() {
  ObjectTable& t = Table();
  Slot& slot = t.slots[id_.index];
  slot.object = nullptr;
  // An id {5, 1} stops matching once slot 5 reaches generation 2, even after a new object takes
  // the slot.
  ++slot.generation;
  t.freeList.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
  const ObjectTable& t = Table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace sky
