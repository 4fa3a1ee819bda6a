#pragma once
// A field of a collider that its shape is built from (size, radius, centre, trigger...).
// A write that changes the value tells the collider, which asks its physics world to check
// it before the next step: the world never compares the fields of colliders nobody wrote
// to. Code writes by plain assignment (`box->size = {1, 2, 1}`); scene files, template
// copies and the editor write through the same assignment. Reads convert to the value.
// There is no mutable access to the value, so `box->size.x = 2` does not compile instead
// of going unseen: assign the whole value.
#include "platform/scene/FieldCodec.h"

namespace sky {

class Collider;
void OnColliderFieldWritten(Collider& collider);  // defined with Collider

template <class T>
class ColliderField {
 public:
  ColliderField(Collider* owner, const T& value) : owner_(owner), value_(value) {}
  ColliderField(const ColliderField&) = delete;  // belongs to one collider

  ColliderField& operator=(const T& value) {
    if (!(value == value_)) {
      value_ = value;
      OnColliderFieldWritten(*owner_);
    }
    return *this;
  }
  ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }

  operator const T&() const { return value_; }
  const T& value() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  Collider* owner_;
  T value_;
};

template <class T>
inline constexpr bool kIsColliderField = false;
template <class T>
inline constexpr bool kIsColliderField<ColliderField<T>> = true;
template <class T>
concept NotColliderField = !kIsColliderField<T>;

// Arithmetic reads the value, as the plain field's own operators would.
#define SKY_COLLIDER_FIELD_OPERATOR(OP)                                                                        \
  template <class T, NotColliderField U>                                                                      \
  auto operator OP(const ColliderField<T>& a, const U& b)->decltype(a.value() OP b) { return a.value() OP b; } \
  template <NotColliderField U, class T>                                                                      \
  auto operator OP(const U& a, const ColliderField<T>& b)->decltype(a OP b.value()) { return a OP b.value(); } \
  template <class T, class V>                                                                                 \
  auto operator OP(const ColliderField<T>& a, const ColliderField<V>& b)->decltype(a.value() OP b.value()) {  \
    return a.value() OP b.value();                                                                            \
  }
SKY_COLLIDER_FIELD_OPERATOR(+)
SKY_COLLIDER_FIELD_OPERATOR(-)
SKY_COLLIDER_FIELD_OPERATOR(*)
SKY_COLLIDER_FIELD_OPERATOR(/)
#undef SKY_COLLIDER_FIELD_OPERATOR
template <class T>
auto operator-(const ColliderField<T>& a) -> decltype(-a.value()) {
  return -a.value();
}

template <class T>
struct FieldCodec<ColliderField<T>> {
  static bool Load(const Json& j, ColliderField<T>& field, LoadContext& c) {
    T value = field.value();
    if (!FieldCodec<T>::Load(j, value, c)) return false;
    field = value;
    return true;
  }
  static Json Dump(const ColliderField<T>& field, DumpContext& d) { return FieldCodec<T>::Dump(field.value(), d); }
};

}  // namespace sky
