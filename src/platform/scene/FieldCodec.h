#pragma once
// How editor fields are read from and written to JSON. Every component type describes
// its fields once (see TypeInfo.h); these codecs turn each field's C++ type into JSON and
// back. Engine modules add codecs for their own asset types by specialising FieldCodec.
//
//   bool, int, float, double, std::string    JSON scalars
//   Vector2 / Vector3                        [x, y] / [x, y, z]
//   Quaternion                               [x, y, z] Euler degrees, or [x, y, z, w]
//   Color                                    [r, g, b(, a)] or "#RRGGBB(AA)"
//   enums                                    the int value (or a name, with EnumNames)
//   std::vector<T>                           arrays
//   Handle<SceneObject>                      {"object": "Root/Child"} or null
//   Handle<SomeComponent>                    {"object": "Root/Child", "component": "Type"} or null
//   records with static Describe(Fields<T>&) nested objects
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace sky {

using Json = nlohmann::json;
class Scene;
class SceneObject;
class Component;

// State shared by the fields of one load: where references resolve, and the error.
struct LoadContext {
  Scene* scene = nullptr;
  std::string file;
  // Objects whose names start reference paths ("Root/Child"): the scene's roots, or the
  // root of the template being instantiated.
  std::vector<SceneObject*> roots;
  std::string error;  // set by a codec that fails
  // References are resolved after every object exists; each returns false with error set.
  std::vector<std::function<bool(LoadContext&)>> deferred;
  std::string where;       // the field being read ("field 'z'", "field 'route.point'")
  std::string objectPath;  // the object whose component fields are being read
  std::string componentType;
  // A copy of live objects may point outside itself by object id ({"live": [index,
  // generation]}); a file never may, so that no file can aim a handle at any object.
  bool liveReferences = false;

  SceneObject* ResolvePath(const std::string& path) const;
  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }
};

struct DumpContext {
  // When copying a subtree, references inside it are written as paths from its root and
  // references outside it as live handles; otherwise every path starts at a scene root.
  const SceneObject* copyRoot = nullptr;
};

std::string JsonTypeName(const Json& j);

template <class V, class = void>
struct FieldCodec;  // Load(const Json&, V&, LoadContext&) -> bool; Dump(const V&, DumpContext&) -> Json

template <class E>
struct EnumNames {
  static constexpr bool defined = false;
};

template <class T>
class Fields;

template <class T>
concept DescribedRecord = requires(Fields<T>& f) { T::Describe(f); } && !std::is_base_of_v<Component, T>;

#define SKY_SCALAR_CODEC(TYPE, CHECK, NAME)                                                   \
  template <>                                                                                 \
  struct FieldCodec<TYPE> {                                                                   \
    static bool Load(const Json& j, TYPE& v, LoadContext& c) {                                \
      if (!(CHECK)) return c.Fail(std::string("expected ") + NAME + ", got " + JsonTypeName(j)); \
      v = j.get<TYPE>();                                                                      \
      return true;                                                                            \
    }                                                                                         \
    static Json Dump(const TYPE& v, DumpContext&) { return Json(v); }                         \
  };
SKY_SCALAR_CODEC(bool, j.is_boolean(), "a boolean")
SKY_SCALAR_CODEC(std::string, j.is_string(), "a string")
#undef SKY_SCALAR_CODEC

// A whole number that an int holds as it stands (2^32 + 3 is not 3).
bool FitsInt(const Json& j);
template <>
struct FieldCodec<int> {
  static bool Load(const Json& j, int& v, LoadContext& c) {
    if (!j.is_number_integer()) return c.Fail("expected an integer, got " + JsonTypeName(j));
    if (!FitsInt(j)) return c.Fail("expected an integer that fits 32 bits, got " + j.dump());
    v = j.get<int>();
    return true;
  }
  static Json Dump(const int& v, DumpContext&) { return Json(v); }
};

// Numbers a file may hold in a real-valued field: finite, and no larger than any game
// value comes (floats keep no fractions above 1.6e7 anyway). 1e300 would become infinity,
// and later NaN, in a float.
inline constexpr double kMaxFileNumber = 1e9;
bool IsFileNumber(const Json& j);
template <class F>
  requires std::is_floating_point_v<F>
struct FieldCodec<F> {
  static bool Load(const Json& j, F& v, LoadContext& c) {
    if (!j.is_number()) return c.Fail("expected a number, got " + JsonTypeName(j));
    if (!IsFileNumber(j)) return c.Fail("expected a number of at most 1e9 in size, got " + j.dump());
    v = j.get<F>();
    return true;
  }
  static Json Dump(const F& v, DumpContext&) { return Json(v); }
};

template <>
struct FieldCodec<Vector2> {
  static bool Load(const Json& j, Vector2& v, LoadContext& c);
  static Json Dump(const Vector2& v, DumpContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
  static bool Load(const Json& j, Vector3& v, LoadContext& c);
  static Json Dump(const Vector3& v, DumpContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Quaternion> {
  static bool Load(const Json& j, Quaternion& v, LoadContext& c);
  static Json Dump(const Quaternion& v, DumpContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Color> {
  static bool Load(const Json& j, Color& v, LoadContext& c);
  static Json Dump(const Color& v, DumpContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Load(const Json& j, E& v, LoadContext& c) {
    if (j.is_number_integer()) {
      if constexpr (EnumNames<E>::defined) {
        const int64_t count = static_cast<int64_t>(std::size(EnumNames<E>::names));
        if (!FitsInt(j) || j.get<int64_t>() < 0 || j.get<int64_t>() >= count)
          return c.Fail("expected a value from 0 to " + std::to_string(count - 1) + " or its name, got " + j.dump());
      } else if (!FitsInt(j)) {
        return c.Fail("expected an integer that fits 32 bits, got " + j.dump());
      }
      v = static_cast<E>(j.get<int>());
      return true;
    }
    if constexpr (EnumNames<E>::defined) {
      if (j.is_string()) {
        const auto& names = EnumNames<E>::names;
        for (size_t i = 0; i < std::size(names); ++i)
          if (j.get<std::string>() == names[i]) {
            v = static_cast<E>(i);
            return true;
          }
        return c.Fail("unknown value '" + j.get<std::string>() + "'");
      }
    }
    return c.Fail("expected an integer, got " + JsonTypeName(j));
  }
  static Json Dump(const E& v, DumpContext&) { return Json(static_cast<int>(v)); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static bool Load(const Json& j, std::vector<V>& v, LoadContext& c) {
    if (!j.is_array()) return c.Fail("expected an array, got " + JsonTypeName(j));
    v.clear();
    v.resize(j.size());  // sized first: deferred references keep pointing at the elements
    for (size_t i = 0; i < j.size(); ++i)
      if (!FieldCodec<V>::Load(j[i], v[i], c)) {
        std::string message = "[";  // built step by step: GCC 12 warns falsely on a + chain here
        message += std::to_string(i);
        message += "]: ";
        message += c.error;
        return c.Fail(std::move(message));
      }
    return true;
  }
  static Json Dump(const std::vector<V>& v, DumpContext& d) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<V>::Dump(e, d));
    return out;
  }
};

// References. The target is found after every object of the load exists: `pick` chooses
// it on the referenced object (nullptr when it is not there), `assign` stores it.
using RefPicker = std::function<Object*(SceneObject& target, const std::string& componentType)>;
bool LoadObjectRef(const Json& j, LoadContext& c, RefPicker pick, std::function<void(Object*)> assign);
Json DumpObjectRef(const Object* target, DumpContext& d);
Object* PickComponent(SceneObject& target, const std::string& componentType,
                      const std::function<bool(Component*)>& isWanted);

template <>
struct FieldCodec<Handle<SceneObject>> {
  static bool Load(const Json& j, Handle<SceneObject>& v, LoadContext& c);
  static Json Dump(const Handle<SceneObject>& v, DumpContext& d);
};

template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Load(const Json& j, Handle<T>& v, LoadContext& c) {
    v = nullptr;
    if (j.is_null()) return true;
    Handle<T>* slot = &v;
    return LoadObjectRef(
        j, c,
        [](SceneObject& o, const std::string& type) {
          return PickComponent(o, type, [](Component* comp) { return dynamic_cast<T*>(comp) != nullptr; });
        },
        [slot](Object* o) { *slot = Handle<T>(dynamic_cast<T*>(o)); });
  }
  static Json Dump(const Handle<T>& v, DumpContext& d) { return DumpObjectRef(v.get(), d); }
};

}  // namespace sky
