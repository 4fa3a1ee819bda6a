#pragma once
// The one description of a component type or plain record: its editor fields (name,
// codec) and, for components, the operations that may be called by name. Scene files,
// template copies and state dumps all go through it.
//
//   struct Door : sky::Component {
//     float speed = 2;
//     sky::Handle<sky::SceneObject> hinge;
//     void Open();
//     static void Describe(sky::ComponentType<Door>& t) {
//       t.Field("speed", &Door::speed).Field("hinge", &Door::hinge);
//       t.Operation("Open", &Door::Open);
//     }
//   };
//   sky::ComponentRegistry::Global().Register<Door>("Door");
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <fmt/format.h>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/OperationArg.h"

namespace sky {

struct FieldInfo {
  std::string name;
  std::function<bool(void* object, const Json& value, LoadContext& c)> load;
  std::function<Json(const void* object, DumpContext& d)> dump;
};

struct RecordInfo {
  std::vector<FieldInfo> fields;
  const FieldInfo* Find(std::string_view name) const;
  // Reads the given fields into object; unknown names and bad values are errors.
  bool Load(void* object, const Json& j, LoadContext& c) const;
  Json Dump(const void* object, DumpContext& d) const;
};

// Bounds a loaded value must keep, for fields whose size decides what the game allocates
// (a text's length, a particle count): a file outside them is refused with a message.
struct Range {
  double min, max;  // inclusive
};
struct MaxLength {
  size_t count;  // bytes of a string, elements of a list
};
struct MaxMagnitude {
  double limit;  // of a number, or of each component of a vector, either sign
};

template <class T>
class Fields {
 public:
  explicit Fields(RecordInfo& info) : info_(info) {}
  template <class M, class C>
  Fields& Field(const char* name, M C::*member) {
    return Add(name, member, [](const M&, LoadContext&) { return true; });
  }
  template <class M, class C>
  Fields& Field(const char* name, M C::*member, Range range) {
    static_assert(std::is_arithmetic_v<M>, "a range bounds a number");
    return Add(name, member, [range](const M& v, LoadContext& c) {
      if (v >= range.min && v <= range.max) return true;
      return c.Fail(fmt::format("must be from {:.10g} to {:.10g}, got {}", range.min, range.max, v));
    });
  }
  template <class M, class C>
  Fields& Field(const char* name, M C::*member, MaxLength most) {
    return Add(name, member, [most](const M& v, LoadContext& c) {
      if (v.size() <= most.count) return true;
      return c.Fail(fmt::format("holds {}, more than the {} allowed", v.size(), most.count));
    });
  }
  template <class M, class C>
  Fields& Field(const char* name, M C::*member, MaxMagnitude most) {
    return Add(name, member, [most](const M& v, LoadContext& c) {
      if (WithinMagnitude(v, most.limit)) return true;
      return c.Fail(fmt::format("must be at most {:.10g} in size", most.limit));
    });
  }

 private:
  static bool WithinMagnitude(double v, double limit) { return v >= -limit && v <= limit; }
  static bool WithinMagnitude(const Vector2& v, double limit) { return WithinMagnitude(v.x, limit) && WithinMagnitude(v.y, limit); }
  static bool WithinMagnitude(const Vector3& v, double limit) {
    return WithinMagnitude(v.x, limit) && WithinMagnitude(v.y, limit) && WithinMagnitude(v.z, limit);
  }
  template <class M, class C, class Check>
  Fields& Add(const char* name, M C::*member, Check check) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another type");
    info_.fields.push_back(FieldInfo{
        name,
        [member, check](void* o, const Json& j, LoadContext& c) {
          M& field = static_cast<T*>(o)->*member;
          return FieldCodec<M>::Load(j, field, c) && check(field, c);
        },
        [member](const void* o, DumpContext& d) { return FieldCodec<M>::Dump(static_cast<const T*>(o)->*member, d); }});
    return *this;
  }

 protected:
  RecordInfo& info_;
};

template <DescribedRecord V>
struct FieldCodec<V> {
  static const RecordInfo& Info() {
    static const RecordInfo info = [] {
      RecordInfo r;
      Fields<V> f(r);
      V::Describe(f);
      return r;
    }();
    return info;
  }
  static bool Load(const Json& j, V& v, LoadContext& c) {
    if (!j.is_object()) return c.Fail("expected an object, got " + JsonTypeName(j));
    return Info().Load(&v, j, c);
  }
  static Json Dump(const V& v, DumpContext& d) { return Info().Dump(&v, d); }
};

class Component;
using Operation = std::function<void(Component&, const OperationArg&)>;

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component*)> cast;  // to the registered type, for field access
  RecordInfo fields;
  std::map<std::string, Operation, std::less<>> operations;

  const Operation* FindOperation(std::string_view opName) const;
  bool LoadFields(Component& c, const Json& fieldsJson, LoadContext& ctx) const;
  Json DumpFields(const Component& c, DumpContext& d) const;
};

template <class T>
class ComponentType : public Fields<T> {
 public:
  explicit ComponentType(TypeInfo& info) : Fields<T>(info.fields), type_(info) {}

  template <class C>
  ComponentType& Operation(const char* name, void (C::*fn)()) {
    return Add(name, [fn](T& t, const OperationArg&) { (t.*fn)(); });
  }
  template <class C>
  ComponentType& Operation(const char* name, void (C::*fn)(int)) {
    return Add(name, [fn](T& t, const OperationArg& a) {
      (t.*fn)(a.kind == OperationArg::Kind::Float ? static_cast<int>(a.floatValue) : a.intValue);
    });
  }
  template <class C>
  ComponentType& Operation(const char* name, void (C::*fn)(float)) {
    return Add(name, [fn](T& t, const OperationArg& a) {
      (t.*fn)(a.kind == OperationArg::Kind::Int ? static_cast<float>(a.intValue) : a.floatValue);
    });
  }
  template <class C>
  ComponentType& Operation(const char* name, void (C::*fn)(const std::string&)) {
    return Add(name, [fn](T& t, const OperationArg& a) { (t.*fn)(a.stringValue); });
  }
  template <class C>
  ComponentType& Operation(const char* name, void (C::*fn)(std::string)) {
    return Add(name, [fn](T& t, const OperationArg& a) { (t.*fn)(a.stringValue); });
  }
  // Any callable taking (T&, const OperationArg&).
  template <class F>
  ComponentType& Operation(const char* name, F&& fn)
    requires std::is_invocable_v<F, T&, const OperationArg&>
  {
    return Add(name, std::forward<F>(fn));
  }

 private:
  template <class F>
  ComponentType& Add(const char* name, F&& fn) {
    type_.operations[name] = [f = std::forward<F>(fn)](Component& c, const OperationArg& a) {
      f(static_cast<T&>(c), a);
    };
    return *this;
  }
  TypeInfo& type_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  // Registers T under name; registering the same type again does nothing.
  template <class T>
  const TypeInfo& Register(std::string name) {
    if (const TypeInfo* existing = Find(std::type_index(typeid(T)))) return *existing;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = std::type_index(typeid(T));
    info->create = [] {
      auto c = std::unique_ptr<Component>(new T());
      c->SetCallbacks(Component::CallbacksOf<T>());
      return c;
    };
    info->cast = [](Component* c) -> void* { return static_cast<T*>(c); };
    ComponentType<T> builder(*info);
    T::Describe(builder);
    return Add(std::move(info));
  }
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<std::string> Names() const;

 private:
  const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace sky
