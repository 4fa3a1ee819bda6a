#pragma once
// Base of everything a handle can point at (scene objects and components). Each live
// object owns a slot in one table; destroying it bumps the slot's generation, so every
// handle to it reads as none from then on.
#include <cstdint>
#include <vector>

namespace sky {

struct ObjectId {
  uint32_t index = 0;       // 0 is never a live slot
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  static Object* Resolve(ObjectId id);  // nullptr once the object is gone

 private:
  ObjectId id_;
};

}  // namespace sky
