#pragma once
// A field of a mesh renderer that its shape comes from (the primitive, the mesh file). A
// write that changes the value tells the renderer, which keeps the bounds of meshes at
// rest without looking at them every frame and must hear when one changes its shape.
// Code writes by plain assignment (`r->primitive = PrimitiveType::Sphere`); scene files,
// template copies and the editor write through the same assignment. Reads convert to the
// value; there is no mutable access, so a change cannot go unseen.
#include <string>

#include "platform/scene/FieldCodec.h"

namespace sky {

class MeshRenderer;
void OnMeshShapeWritten(MeshRenderer& renderer);  // defined with MeshRenderer

template <class T>
class MeshShapeField {
 public:
  MeshShapeField(MeshRenderer* owner, const T& value) : owner_(owner), value_(value) {}
  MeshShapeField(const MeshShapeField&) = delete;  // belongs to one renderer

  MeshShapeField& operator=(const T& value) {
    if (!(value == value_)) {
      value_ = value;
      OnMeshShapeWritten(*owner_);
    }
    return *this;
  }
  MeshShapeField& operator=(const MeshShapeField& other) { return *this = other.value_; }

  operator const T&() const { return value_; }
  const T& value() const { return value_; }
  const T* operator->() const { return &value_; }
  bool operator==(const T& other) const { return value_ == other; }

 private:
  MeshRenderer* owner_;
  T value_;
};

template <class T>
struct FieldCodec<MeshShapeField<T>> {
  static bool Load(const Json& j, MeshShapeField<T>& field, LoadContext& c) {
    T value = field.value();
    if (!FieldCodec<T>::Load(j, value, c)) return false;
    field = value;
    return true;
  }
  static Json Dump(const MeshShapeField<T>& field, DumpContext& d) { return FieldCodec<T>::Dump(field.value(), d); }
};

}  // namespace sky
