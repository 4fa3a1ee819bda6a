#pragma once
// A weak reference to a scene object or component. It resolves to the target while the
// target lives and reads as none (nullptr, false) once it has been destroyed.
#include <type_traits>

#include "platform/scene/Object.h"

namespace sky {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  ObjectId id() const { return id_; }
  static Handle FromId(ObjectId id) {
    Handle h;
    h.id_ = id;
    return h;
  }

 private:
  ObjectId id_;
};

}  // namespace sky
