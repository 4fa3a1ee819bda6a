/*
 * Reads and writes the field types whose codecs need more than a plain JSON scalar: vectors,
 * rotations, colours and object references. Values are checked and stored at once, but references
 * are only checked for shape and then queued on the load context, because their targets may not
 * exist yet. The queued closures later resolve the path or id and store the result through a
 * pointer to the field. Dumping goes the other way and picks a path or a live id by whether the
 * target lies inside the copied subtree.
 */
#include "platform/scene/FieldCodec.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value of another kind";
  }
}

bool FitsInt(const Json& j) {
  // Unsigned values are tested first because is_number_integer() is true for them too: 2^64 - 1
  // read as int64_t would become -1 and pass the range test below.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
  if (!j.is_number_integer()) return false;
  const int64_t v = j.get<int64_t>();
  return v >= INT32_MIN && v <= INT32_MAX;
}

bool IsFileNumber(const Json& j) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // The limit itself is allowed, in either sign.
  return std::isfinite(v) && std::fabs(v) <= kMaxFileNumber;
}

namespace {
// Numbers are stored as they are checked, so a failure can leave out partly filled; callers
// therefore pass a local array and copy it only on success. Entries past the end of a shorter
// array keep the caller's defaults.
bool LoadNumbers(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& c, const char* what) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return c.Fail(std::string("expected ") + what);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return c.Fail(std::string("expected ") + what);
    if (!IsFileNumber(j[i])) return c.Fail(std::string("expected ") + what + " with numbers of at most 1e9 in size, got " + j[i].dump());
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

bool FieldCodec<Vector2>::Load(const Json& j, Vector2& v, LoadContext& c) {
  float n[2];
  if (!LoadNumbers(j, n, 2, 2, c, "[x, y]")) return false;
  v = {n[0], n[1]};
  return true;
}

bool FieldCodec<Vector3>::Load(const Json& j, Vector3& v, LoadContext& c) {
  float n[3];
  if (!LoadNumbers(j, n, 3, 3, c, "[x, y, z]")) return false;
  v = {n[0], n[1], n[2]};
  return true;
}

bool FieldCodec<Quaternion>::Load(const Json& j, Quaternion& v, LoadContext& c) {
  float n[4] = {0, 0, 0, 1};
  if (!LoadNumbers(j, n, 3, 4, c, "[x, y, z] in degrees or [x, y, z, w]")) return false;
  // Compares the squared length, so anything shorter than about 1e-6 is refused: it has no usable
  // direction to normalise.
  if (j.size() == 4 && n[0] * n[0] + n[1] * n[1] + n[2] * n[2] + n[3] * n[3] < 1e-12f)
    return c.Fail("a rotation [x, y, z, w] must not be all zeros");
  // The element count alone decides the meaning: three numbers are Euler degrees, four are a
  // quaternion, which need not arrive at unit length.
  v = j.size() == 3 ? Quaternion::Euler(n[0], n[1], n[2]) : Quaternion{n[0], n[1], n[2], n[3]}.Normalized();
  return true;
}

bool FieldCodec<Color>::Load(const Json& j, Color& v, LoadContext& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The string length picks the form, and alpha stays 255 in the short one. "#FF8000" gives 255,
    // 128, 0 and so about (1, 0.502, 0, 1).
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (!ok) return c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
  }
  // With three numbers the fourth entry keeps its 1, so the colour is opaque.
  float n[4] = {1, 1, 1, 1};
  if (!LoadNumbers(j, n, 3, 4, c, "a colour [r, g, b] or [r, g, b, a]")) return false;
  v = {n[0], n[1], n[2], n[3]};
  return true;
}

SceneObject* LoadContext::ResolvePath(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (SceneObject* root : roots) {
    // Several roots may share a name: for "Root/Child" the search moves on to the next "Root" when
    // this one has no such child, while a bare "Root" takes the first match.
    if (!root || root->name() != first) continue;
    if (slash == std::string::npos) return root;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// Returns the first match in component order. An empty type name leaves the choice to isWanted
// alone; otherwise the name must equal the component's own registered name, so naming a base type
// does not find a derived one.
Object* PickComponent(SceneObject& target, const std::string& componentType,
                      const std::function<bool(Component*)>& isWanted) {
  for (const auto& comp : target.components())
    if ((componentType.empty() || comp->typeName() == componentType) && isWanted(comp.get())) return comp.get();
  return nullptr;
}

namespace {
// {"live": [index, generation]}: the object itself, read as none when it is gone or of
// another kind than the handle holds.
bool LoadLiveRef(const Json& live, LoadContext& c, std::function<void(Object*)> assign) {
  if (!c.liveReferences) return c.Fail("a reference names an object by \"object\" path, not \"live\"");
  // The bound keeps the get<uint32_t>() calls below from cutting a larger number down to some
  // other object's id.
  const auto isId = [](const Json& n) { return n.is_number_unsigned() && n.get<uint64_t>() <= UINT32_MAX; };
  if (!live.is_array() || live.size() != 2 || !isId(live[0]) || !isId(live[1]))
    return c.Fail("a live reference is [index, generation]");
  const ObjectId id{live[0].get<uint32_t>(), live[1].get<uint32_t>()};
  c.deferred.push_back([id, assign](LoadContext&) {
    assign(Object::Resolve(id));
    return true;
  });
  return true;
}
}  // namespace

bool LoadObjectRef(const Json& j, LoadContext& c, RefPicker pick, std::function<void(Object*)> assign) {
  // Succeeds without calling assign, so the caller must have cleared its handle beforehand.
  if (j.is_null()) return true;
  if (!j.is_object()) return c.Fail("expected a reference {\"object\": \"path\"}, got " + JsonTypeName(j));
  if (j.contains("component") && !j["component"].is_string()) return c.Fail("a reference's \"component\" is a type name");
  const std::string componentType = j.contains("component") ? j["component"].get<std::string>() : "";
  if (j.contains("live")) return LoadLiveRef(j["live"], c, std::move(assign));
  if (!j.contains("object") || !j["object"].is_string())
    return c.Fail("expected a reference {\"object\": \"path\"}, got an object without \"object\"");
  const std::string path = j["object"].get<std::string>();
  // Copied now because the context's field name will have moved on when the closure runs; it is
  // put back before failing so that the error names this field.
  std::string where = c.where;
  c.deferred.push_back([path, componentType, pick, assign, where](LoadContext& ctx) {
    SceneObject* target = ctx.ResolvePath(path);
    if (!target) {
      ctx.where = where;
      return ctx.Fail("refers to a missing object '" + path + "'");
    }
    Object* picked = pick(*target, componentType);
    if (!picked) {
      ctx.where = where;
      return ctx.Fail("refers to a missing " + (componentType.empty() ? std::string("component") : "component '" + componentType + "'") +
                      " on object '" + path + "'");
    }
    assign(picked);
    return true;
  });
  return true;
}

namespace {
// The root's own name is included, since ResolvePath matches the first segment against the roots.
// For C under B under root A the path grows from "C" to "B/C" to "A/B/C".
std::string PathFrom(const SceneObject* root, const SceneObject* o) {
  std::string path = o->name();
  while (o != root && o->parent()) {
    o = o->parent();
    path = o->name() + "/" + path;
  }
  return path;
}
// The root counts as inside itself, so a reference to the copied root is written as a path.
bool IsInside(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
}  // namespace

Json DumpObjectRef(const Object* target, DumpContext& d) {
  if (!target) return nullptr;
  const auto* object = dynamic_cast<const SceneObject*>(target);
  const auto* component = dynamic_cast<const Component*>(target);
  // A component has no path of its own; it is located through its object.
  if (component) object = &component->gameObject();
  Json j = Json::object();
  if (d.copyRoot && !IsInside(object, d.copyRoot)) {
    // The id is the target's own, for a component as well as an object, so no component name is
    // needed here.
    j["live"] = Json::array({target->id().index, target->id().generation});
    return j;
  }
  j["object"] = d.copyRoot ? PathFrom(d.copyRoot, object) : object->Path();
  if (component) j["component"] = component->typeName();
  return j;
}

bool FieldCodec<Handle<SceneObject>>::Load(const Json& j, Handle<SceneObject>& v, LoadContext& c) {
  // Cleared first because a null reference or a failed load never reaches the assigning closure.
  v = nullptr;
  // The closure keeps this address, so the handle must neither move nor be destroyed before the
  // deferred references have run.
  Handle<SceneObject>* slot = &v;
  return LoadObjectRef(
      j, c, [](SceneObject& o, const std::string&) -> Object* { return &o; },
      [slot](Object* o) { *slot = Handle<SceneObject>(dynamic_cast<SceneObject*>(o)); });
}

Json FieldCodec<Handle<SceneObject>>::Dump(const Handle<SceneObject>& v, DumpContext& d) {
  return DumpObjectRef(v.get(), d);
}

}  // namespace sky
