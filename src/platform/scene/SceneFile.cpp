/*
 * Turns JSON documents into live scene objects, writes objects back as JSON of the same shape, and
 * reads or sets single values by a text path. A Builder walks the entries depth first: it creates
 * an object or expands a template, applies header and components, then builds the children.
 * References wait in the builder's context until the objects exist and are then resolved in one
 * pass. The build functions do this between BeginBuild and EndBuild, so creation callbacks wait
 * for resolved references, and a failed build drops its new objects and returns a message naming
 * the file. ReadWatch and WriteValue share one path lookup.
 */
#include "platform/scene/SceneFile.h"

#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/TypeInfo.h"

namespace sky::SceneFile {
namespace {

// ApplyHeader refuses any key not listed here, so a misspelt "postion" fails the load instead of
// being ignored. A new object key has to be added here as well as where it is read.
const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                           "scale", "components", "children", "template"};
constexpr int kMaxTemplateDepth = 16;  // templates that include templates, to stop cycles
// Objects nested in objects, counted across templates. Real content stays near 20 (a rig
// inside a prefab inside a level); the limit keeps the builder's recursion shallow.
constexpr int kMaxObjectDepth = 128;
// Transforms a file may give: the world is a few kilometres across, and floats keep
// centimetres to about 1e5 m.
constexpr float kMaxPositionMetres = 1e6f;
constexpr float kMaxScale = 1e5f;
// Objects one load may create, templates expanded; the largest level holds a few thousand.
constexpr int kMaxObjectsPerLoad = 100000;

// One builder serves one file. A template gets a nested builder with its own context and file
// name, while the depths carry on from the outer one and the object count is shared.
struct Builder {
  Scene& scene;
  std::string file;
  // Reused for every component of the file and kept until ResolveReferences has run, because the
  // deferred resolvers are stored in it.
  LoadContext ctx;
  // How many template expansions lie above this builder; 0 for the file being loaded.
  int templateDepth = 0;
  int objectDepth = 0;  // of the parent the next object is built under
  std::shared_ptr<int> created = std::make_shared<int>(0);  // by this load, shared with its templates

  Builder(Scene& s, std::string f) : scene(s), file(std::move(f)) {
    ctx.scene = &s;
    ctx.file = file;
  }

  // With file "a.json", path "Rig/Arm" and detail "scale" this gives: a.json: object 'Rig/Arm',
  // scale. An empty detail drops the comma too.
  std::string Where(const std::string& objectPath, const std::string& detail) const {
    return file + ": object '" + objectPath + "'" + (detail.empty() ? "" : ", " + detail);
  }

  Status Error(const std::string& objectPath, const std::string& detail, const std::string& message) const {
    return Status::Fail(Where(objectPath, detail) + ": " + message);
  }

  // A root has an empty parent path, so its own path is just its name, without a leading slash.
  static std::string ChildPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
  }

  // Tests each axis by absolute value, limit included, so negative (mirroring) scales pass. A NaN
  // fails the comparison and is refused.
  static bool Within(const Vector3& v, float limit) {
    return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
  }

  // A missing key leaves that part of the transform alone, which is how a template instance keeps
  // the template's own pose. Values are relative to the parent.
  Status ApplyTransform(SceneObject& o, const Json& j, const std::string& path) {
    Transform& t = o.transform();
    // Used just for the codecs' error text, so the shared ctx stays untouched.
    LoadContext local;
    if (j.contains("position")) {
      Vector3 p;
      if (!FieldCodec<Vector3>::Load(j["position"], p, local)) return Error(path, "\"position\"", local.error);
      if (!Within(p, kMaxPositionMetres)) return Error(path, "\"position\"", "must stay within 1e6 m of its parent");
      t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
      Quaternion q;
      if (!FieldCodec<Quaternion>::Load(j["rotation"], q, local)) return Error(path, "\"rotation\"", local.error);
      t.SetLocalRotation(q);
    }
    if (j.contains("scale")) {
      Vector3 s;
      if (!FieldCodec<Vector3>::Load(j["scale"], s, local)) return Error(path, "\"scale\"", local.error);
      if (!Within(s, kMaxScale)) return Error(path, "\"scale\"", "must be at most 1e5 in size");
      t.SetLocalScale(s);
    }
    return {};
  }

  Status ApplyHeader(SceneObject& o, const Json& j, const std::string& path) {
    // All keys are checked before the first one is applied.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kObjectKeys.count(it.key())) return Error(path, "", "unknown key \"" + it.key() + "\"");
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) return Error(path, "\"tag\"", "expected a string");
      const std::string tag = j["tag"].get<std::string>();
      if (!Layers::IsTag(tag)) return Error(path, "\"tag\"", "unknown tag '" + tag + "' (see content/project.json)");
      o.SetTag(tag);
    }
    if (j.contains("layer")) {
      const Json& l = j["layer"];
      // Stays -1 for a value that is neither a string nor an int, so the range check below reports
      // it with the unknown names.
      int layer = -1;
      // Without FitsInt a large number could wrap into the valid range: 4294967296 would become
      // layer 0.
      if (l.is_number_integer() && FitsInt(l)) layer = l.get<int>();
      else if (l.is_string()) layer = Layers::NameToLayer(l.get<std::string>());
      if (layer < 0 || layer >= Layers::kCount) return Error(path, "\"layer\"", "unknown layer " + l.dump());
      o.SetLayer(layer);
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return Error(path, "\"active\"", "expected a boolean");
      o.SetActive(j["active"].get<bool>());
    }
    return ApplyTransform(o, j, path);
  }

  // With mergeByType, used for template instances, an entry edits the component of that type the
  // object already has and adds one if there is none. Otherwise each entry adds a component. Keys
  // left out of an entry leave the component as it is.
  Status ApplyComponents(SceneObject& o, const Json& j, const std::string& path, bool mergeByType) {
    if (!j.contains("components")) return {};
    if (!j["components"].is_array()) return Error(path, "\"components\"", "expected an array");
    for (const Json& cj : j["components"]) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        return Error(path, "", "a component entry needs a \"type\" string");
      const std::string type = cj["type"].get<std::string>();
      for (auto it = cj.begin(); it != cj.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
          return Error(path, "component '" + type + "'", "unknown key \"" + it.key() + "\"");
      // Looked up before anything is added, so an unknown type is reported by name; info also
      // supplies the field loader below.
      const TypeInfo* info = ComponentRegistry::Global().Find(type);
      if (!info) return Error(path, "component '" + type + "'", "unknown component type");
      Component* c = mergeByType ? o.GetComponentByTypeName(type) : nullptr;
      if (!c) c = o.AddComponentByType(type);
      if (cj.contains("enabled")) {
        if (!cj["enabled"].is_boolean()) return Error(path, "component '" + type + "', \"enabled\"", "expected a boolean");
        c->SetEnabled(cj["enabled"].get<bool>());
      }
      if (cj.contains("fields")) {
        // The context still holds the previous component's location; a leftover "where" would put
        // that field's name into this component's error.
        ctx.where.clear();
        ctx.objectPath = path;
        ctx.componentType = type;
        if (!info->LoadFields(*c, cj["fields"], ctx))
          return Error(path, "component '" + type + "'" + (ctx.where.empty() ? "" : ", " + ctx.where), ctx.error);
      }
    }
    return {};
  }

  // Builds the template's root under parent and returns it; Object then applies the entry's own
  // keys on top. Errors inside the template name the template's file, but keep the full object
  // path from the level down.
  Result<SceneObject*> FromTemplate(const Json& j, SceneObject* parent, const std::string& parentPath,
                                    const std::string& path) {
    using R = Result<SceneObject*>;
    if (!j["template"].is_string()) return R::Fail(Where(path, "\"template\"") + ": expected a template path");
    // The outer file has depth 0, so 16 nested templates load and the 17th is refused. A template
    // that includes itself ends here instead of recursing without end.
    if (templateDepth >= kMaxTemplateDepth) return R::Fail(Where(path, "\"template\"") + ": templates nest too deep (a cycle?)");
    TemplateRef ref(j["template"].get<std::string>());
    auto root = ref.Load();
    if (!root) return R::Fail(Where(path, "\"template\"") + ": " + root.error());
    Builder inner(scene, ref.path());
    inner.templateDepth = templateDepth + 1;
    inner.objectDepth = objectDepth;
    // Copies the pointer, not the number, so objects made inside the template count against the
    // same limit.
    inner.created = created;
    auto built = inner.Object(**root, parent, parentPath);
    if (!built) return built;
    // The template's references are resolved with this instance as the sole root, and before the
    // outer entry renames it or adds children. The template's own names therefore still hold at
    // that point.
    inner.ctx.roots = {*built};
    if (Status s = inner.ResolveReferences(); !s) return R::Fail(s.error());
    return built;
  }

  // parentPath is the parent's path, passed down so that each object costs the same
  // however deep it sits.
  Result<SceneObject*> Object(const Json& j, SceneObject* parent, const std::string& parentPath) {
    using R = Result<SceneObject*>;
    if (!j.is_object()) return R::Fail(file + ": an object entry must be a JSON object");
    // For a template entry without a name this default appears in error paths only; the object
    // keeps the name the template gave it.
    std::string name = "Object";
    if (j.contains("name")) {
      if (!j["name"].is_string()) return R::Fail(file + ": object \"name\" must be a string");
      name = j["name"].get<std::string>();
    }
    // A root is built at depth 0, so 128 levels are allowed and an object on the 129th fails. The
    // message names its parent.
    if (objectDepth >= kMaxObjectDepth)
      return R::Fail(Where(parentPath, "") + ": objects nest more than " + std::to_string(kMaxObjectDepth) + " deep");
    const std::string path = ChildPath(parentPath, name);
    SceneObject* o = nullptr;
    const bool fromTemplate = j.contains("template");
    if (fromTemplate) {
      auto t = FromTemplate(j, parent, parentPath, path);
      if (!t) return t;
      o = *t;
      if (j.contains("name")) o->SetName(name);
    } else {
      // Counted before creation, so exactly 100000 objects may exist. A template entry is not
      // counted here, as its root is counted when the nested builder creates it.
      if (++*created > kMaxObjectsPerLoad)
        return R::Fail(Where(path, "") + ": more than " + std::to_string(kMaxObjectsPerLoad) + " objects in one load, templates included");
      o = scene.CreateObject(name, parent);
    }
    // Runs after the template is expanded, so the entry's values override the template's. Children
    // listed below are added to those the template brought.
    if (Status s = ApplyHeader(*o, j, path); !s) return R::Fail(s.error());
    if (Status s = ApplyComponents(*o, j, path, fromTemplate); !s) return R::Fail(s.error());
    if (j.contains("children")) {
      if (!j["children"].is_array()) return R::Fail(Where(path, "\"children\"") + ": expected an array");
      // Raised once for all the children, since they share a parent, and lowered again for this
      // object's next sibling.
      ++objectDepth;
      for (const Json& child : j["children"])
        if (auto c = Object(child, o, path); !c) return c;
      --objectDepth;
    }
    return o;
  }

  // Needs ctx.roots filled and the objects built. It stops at the first failure. A resolver must
  // not queue another one, because the loop is walking that same list.
  Status ResolveReferences() {
    for (auto& resolve : ctx.deferred) {
      ctx.where.clear();
      if (!resolve(ctx)) return Status::Fail(file + ": " + ctx.where + ": " + ctx.error);
    }
    // Emptied so that a second call would not resolve the same references again.
    ctx.deferred.clear();
    return {};
  }
};

}  // namespace

// Turns the parser's exceptions into a failed Result; file is used for the message alone.
Result<Json> Parse(const std::string& text, const std::string& file) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {  // syntax errors, and numbers too large for a double
    return Result<Json>::Fail(file + ": not valid JSON: " + e.what());
  }
}

Result<Json> Read(const std::string& path) {
  auto text = Content::ReadText(path);
  if (!text) return Result<Json>::Fail(text.error());
  return Parse(*text, path);
}

namespace {

// Builds the file's objects; `built` is told the index of each top-level entry once it is.
Status BuildEntries(Scene& scene, const Json& doc, const std::string& file, const std::function<void(size_t)>& built) {
  // Checked before BeginBuild, so a document of the wrong shape leaves the scene untouched.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    return Status::Fail(file + ": a scene file is an object with an \"objects\" array");
  Builder b(scene, file);
  // The first file built into a scene becomes its file; later ones add objects without replacing
  // it.
  if (scene.file().empty()) scene.SetFile(file);
  // A build may run inside another one. Then the outer build calls EndBuild, and callbacks wait
  // until that one is complete too.
  const bool wasBuilding = scene.building();
  // Roots below this index were there before and must survive a failure; new roots are expected at
  // the end of the list.
  const size_t firstNew = scene.roots().size();
  scene.BeginBuild();
  Status status;
  const Json& entries = doc["objects"];
  for (size_t i = 0; i < entries.size(); ++i) {
    if (auto o = b.Object(entries[i], nullptr, ""); !o) {
      status = Status::Fail(o.error());
      break;
    }
    if (built) built(i);
  }
  if (status) {
    // Takes every root of the scene, not just the new ones, so references can also reach objects
    // from earlier builds.
    for (const auto& root : scene.roots()) b.ctx.roots.push_back(root.get());
    status = b.ResolveReferences();
  }
  if (!status) {
    // The pointers are collected first because discarding a root alters the list being indexed.
    // With firstNew 2 and five roots, those at 2, 3 and 4 are dropped.
    std::vector<SceneObject*> added;
    for (size_t i = firstNew; i < scene.roots().size(); ++i) added.push_back(scene.roots()[i].get());
    for (SceneObject* o : added) scene.DiscardUnbuilt(*o);
  }
  // Runs after a failure too, or the scene would stay in its building state and hold back later
  // callbacks.
  if (!wasBuilding) scene.EndBuild();
  return status;
}

}  // namespace

Status Build(Scene& scene, const Json& doc, const std::string& file) { return BuildEntries(scene, doc, file, {}); }

// Frees the document piece by piece while building, so a large level is not held in full both as
// JSON and as objects.
Status Build(Scene& scene, Json&& doc, const std::string& file) {
  // Nothing built keeps a reference into the document (deferred references copy their
  // paths), so an entry can go once its objects exist.
  Json* entries = doc.is_object() && doc.contains("objects") ? &doc["objects"] : nullptr;
  // Sets the entry to null instead of erasing it, since BuildEntries is indexing this same array.
  // If "objects" is missing, BuildEntries fails before this is called, so the null pointer is not
  // used.
  return BuildEntries(scene, doc, file, [entries](size_t i) { (*entries)[i] = nullptr; });
}

// Builds one object under parent, or as a root when parent is null. beforeActivation runs once
// references are resolved but before this function ends the build, so changes made there are in
// place when the callbacks come.
Result<SceneObject*> BuildObject(Scene& scene, const Json& object, SceneObject* parent, const std::string& file,
                                 const std::function<void(SceneObject&)>& beforeActivation, Source source) {
  Builder b(scene, file);
  b.ctx.liveReferences = source == Source::LiveCopy;
  const bool wasBuilding = scene.building();
  scene.BeginBuild();
  const size_t firstNew = parent ? parent->children().size() : scene.roots().size();
  if (parent) {
    // Counts parent and all its ancestors, so the depth limit covers the real hierarchy: a parent
    // on the third level gives 3.
    for (const SceneObject* a = parent; a; a = a->parent()) ++b.objectDepth;
  }
  auto o = b.Object(object, parent, parent ? parent->Path() : "");
  if (o) {
    // References are resolved with the new object as the sole root, unlike a whole file, which
    // gets every root of the scene.
    b.ctx.roots = {*o};
    if (Status s = b.ResolveReferences(); !s) o = Result<SceneObject*>::Fail(s.error());
  }
  if (!o) {
    // The build may have failed before creating anything, for example on a bad "name", so the list
    // is checked for growth first. One object is added at this level at most; its children go with
    // it.
    const auto& siblings = parent ? parent->children() : scene.roots();
    if (siblings.size() > firstNew) scene.DiscardUnbuilt(*siblings[firstNew]);
  } else if (beforeActivation) {
    beforeActivation(**o);
  }
  if (!wasBuilding) scene.EndBuild(o ? *o : nullptr);
  return o;
}

// Writes what Builder::Object reads. Tag, layer, active and enabled are left out at their
// defaults, while the transform is written in full. Objects that came from a template are written
// out expanded, with no "template" key.
Json DumpObject(const SceneObject& o, DumpContext& d) {
  Json j = Json::object();
  j["name"] = o.name();
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  // A layer without a name is stored as its number; ApplyHeader accepts both forms.
  if (o.layer() != 0) j["layer"] = Layers::LayerToName(o.layer()).empty() ? Json(o.layer()) : Json(Layers::LayerToName(o.layer()));
  // Uses the object's own flag, not the hierarchy's, so an active child of an inactive parent is
  // not stored as inactive.
  if (!o.activeSelf()) j["active"] = false;
  const Transform& t = o.transform();
  j["position"] = FieldCodec<Vector3>::Dump(t.localPosition(), d);
  j["rotation"] = FieldCodec<Quaternion>::Dump(t.localRotation(), d);
  j["scale"] = FieldCodec<Vector3>::Dump(t.localScale(), d);
  Json comps = Json::array();
  for (const auto& c : o.components()) {
    const TypeInfo* info = c->typeInfo();
    if (!info) continue;  // unregistered helper components are not part of the file
    Json cj = {{"type", info->name}};
    if (!c->enabled()) cj["enabled"] = false;
    cj["fields"] = info->DumpFields(*c, d);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  if (!o.children().empty()) {
    Json children = Json::array();
    for (const auto& child : o.children()) children.push_back(DumpObject(*child, d));
    j["children"] = std::move(children);
  }
  return j;
}

Json DumpScene(const Scene& scene) {
  DumpContext d;
  Json objects = Json::array();
  for (const auto& root : scene.roots()) objects.push_back(DumpObject(*root, d));
  // A braced list of string and value pairs becomes a JSON object, not an array.
  return {{"name", scene.name()}, {"objects", std::move(objects)}};
}

namespace {

// Inactive objects can be watched too: walk the path from the roots. A path whose first
// name is no root is looked for below the roots as well (depth first, in scene order), so
// that an object re-parented during the run, such as a character riding another body,
// stays watched under its own name.
SceneObject* FindBelow(const SceneObject& o, const std::string& first) {
  // The object passed in is not compared itself. Each child's subtree is searched before the next
  // child, so a deeper match under the first child wins over a direct second child of that name.
  for (const auto& child : o.children()) {
    if (child->name() == first) return child.get();
    if (SceneObject* found = FindBelow(*child, first)) return found;
  }
  return nullptr;
}

SceneObject* FindWatched(const Scene& scene, const std::string& objectPath) {
  const size_t slash = objectPath.find('/');
  // For "Rig/Arm/Hand" this is "Rig" and the rest is "Arm/Hand". Without a slash, substr takes the
  // whole path.
  const std::string first = objectPath.substr(0, slash);
  // Follows the rest of the path from start. Null passes through, so a failed FindBelow can be
  // handed in directly.
  auto along = [&](SceneObject* start) -> SceneObject* {
    if (!start || slash == std::string::npos) return start;
    Transform* t = start->transform().Find(objectPath.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  };
  // Roots may share a name: if the rest of the path is missing under one, the next is tried. Below
  // the roots, just the first match in each tree is followed.
  for (const auto& root : scene.roots())
    if (root->name() == first)
      if (SceneObject* o = along(root.get())) return o;
  for (const auto& root : scene.roots())
    if (SceneObject* o = along(FindBelow(*root, first))) return o;
  return nullptr;
}

// A value path split into its parts. In a successful result object is not null; the strings serve
// the lookups and messages that follow.
struct ValuePath {
  SceneObject* object = nullptr;
  std::string objectPath, component, field;
};

// "Path/To/Object/Component.field", the object found as FindWatched finds it.
Result<ValuePath> FindValue(const Scene& scene, const std::string& path, const char* what) {
  using R = Result<ValuePath>;
  // The dot is sought after the last slash, so object names may contain dots: "Box.2/Door.open"
  // gives object "Box.2", component "Door" and field "open". Further dots stay in the field name.
  const size_t slash = path.rfind('/');
  const size_t dot = path.find('.', slash == std::string::npos ? 0 : slash);
  if (slash == std::string::npos || dot == std::string::npos)
    return R::Fail(std::string(what) + " '" + path + "' is not of the form Object/Component.field");
  ValuePath v{nullptr, path.substr(0, slash), path.substr(slash + 1, dot - slash - 1), path.substr(dot + 1)};
  v.object = FindWatched(scene, v.objectPath);
  if (!v.object) return R::Fail(std::string(what) + " '" + path + "': no object '" + v.objectPath + "'");
  return v;
}

}  // namespace

// Reads the current value as JSON without changing the scene. "Transform" is handled by name here,
// with its fields listed below; other components go through their registered type information.
Result<Json> ReadWatch(const Scene& scene, const std::string& watch) {
  using R = Result<Json>;
  auto found = FindValue(scene, watch, "watch");
  if (!found) return R::Fail(found.error());
  SceneObject* o = found->object;
  const std::string& objectPath = found->objectPath;
  const std::string& component = found->component;
  const std::string& field = found->field;
  DumpContext d;
  if (component == "Transform") {
    const Transform& t = o->transform();
    if (field == "position") return FieldCodec<Vector3>::Dump(t.position(), d);
    if (field == "localPosition") return FieldCodec<Vector3>::Dump(t.localPosition(), d);
    if (field == "rotation") return FieldCodec<Quaternion>::Dump(t.rotation(), d);
    if (field == "eulerAngles") return FieldCodec<Vector3>::Dump(t.eulerAngles(), d);
    if (field == "localScale") return FieldCodec<Vector3>::Dump(t.localScale(), d);
    // Reports whether the object is active including its ancestors, and has no counterpart in
    // WriteValue.
    if (field == "active") return Json(o->activeInHierarchy());
    return R::Fail("watch '" + watch + "': Transform has no field '" + field + "'");
  }
  Component* c = o->GetComponentByTypeName(component);
  if (!c) return R::Fail("watch '" + watch + "': no component '" + component + "' on '" + objectPath + "'");
  const FieldInfo* f = c->typeInfo()->fields.Find(field);
  if (!f) return R::Fail("watch '" + watch + "': component '" + component + "' has no field '" + field + "'");
  return f->dump(c->typeInfo()->cast(c), d);
}

// Sets one value on a live object, with paths split as in ReadWatch. On a Transform, the field
// name is checked and the value decoded before anything is set.
Status WriteValue(Scene& scene, const std::string& path, const Json& value) {
  auto found = FindValue(scene, path, "value");
  if (!found) return Status::Fail(found.error());
  SceneObject* o = found->object;
  const std::string label = "value '" + path + "': ";
  LoadContext c;
  c.scene = &scene;
  c.where = "field '" + found->field + "'";
  if (found->component == "Transform") {
    Transform& t = o->transform();
    Vector3 v;
    Quaternion q;
    const std::string& f = found->field;
    const bool isRotation = f == "rotation";
    if (f != "position" && f != "localPosition" && f != "rotation" && f != "eulerAngles" && f != "localScale")
      return Status::Fail(label + "Transform has no settable field '" + f + "'");
    // Only "rotation" is read as a quaternion. The other fields are vectors, and "eulerAngles" is
    // converted when it is set.
    if (isRotation ? !FieldCodec<Quaternion>::Load(value, q, c) : !FieldCodec<Vector3>::Load(value, v, c))
      return Status::Fail(label + c.error);
    if (f == "position") t.SetPosition(v);
    else if (f == "localPosition") t.SetLocalPosition(v);
    else if (isRotation) t.SetRotation(q);
    else if (f == "eulerAngles") t.SetRotation(Quaternion::Euler(v));
    else t.SetLocalScale(v);
    return {};
  }
  Component* comp = o->GetComponentByTypeName(found->component);
  if (!comp) return Status::Fail(label + "no component '" + found->component + "' on '" + found->objectPath + "'");
  const FieldInfo* f = comp->typeInfo()->fields.Find(found->field);
  if (!f) return Status::Fail(label + "component '" + found->component + "' has no field '" + found->field + "'");
  if (!f->load(comp->typeInfo()->cast(comp), value, c)) return Status::Fail(label + c.error);
  // Loading a reference field may leave a resolver behind. The scene's objects already exist here,
  // so it runs at once instead of waiting for the end of a build.
  for (auto& resolve : c.deferred)
    if (!resolve(c)) return Status::Fail(label + c.error);
  return {};
}

}  // namespace sky::SceneFile
