/*
 * Moves fields between objects and JSON through their described codecs, and finds component types
 * by name or C++ type. LoadFields and DumpFields first cast a component to its registered type,
 * because the codecs below them work on untyped pointers.
 */
#include "platform/scene/TypeInfo.h"

#include "platform/scene/Component.h"

namespace sky {

const FieldInfo* RecordInfo::Find(std::string_view name) const {
  for (const auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// Fields missing from the JSON keep their values; a failure leaves those before it already
// written.
bool RecordInfo::Load(void* object, const Json& j, LoadContext& c) const {
  if (!j.is_object()) return c.Fail("expected an object of fields, got " + JsonTypeName(j));
  const std::string outer = c.where;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // At the top, key "a" gives "field 'a'"; key "b" in a record inside it gives "field 'a'.b".
    c.where = outer.empty() ? "field '" + it.key() + "'" : outer + "." + it.key();
    const FieldInfo* field = Find(it.key());
    if (!field) return c.Fail("unknown field");
    if (!field->load(object, it.value(), c)) return false;
  }
  // Restored on success only, so after a failure the path still names the field that failed.
  c.where = outer;
  return true;
}

Json RecordInfo::Dump(const void* object, DumpContext& d) const {
  Json out = Json::object();
  for (const auto& f : fields) out[f.name] = f.dump(object, d);
  return out;
}

const Operation* TypeInfo::FindOperation(std::string_view opName) const {
  auto it = operations.find(opName);
  return it == operations.end() ? nullptr : &it->second;
}

bool TypeInfo::LoadFields(Component& c, const Json& fieldsJson, LoadContext& ctx) const {
  if (!fieldsJson.is_object()) return ctx.Fail("\"fields\" must be an object, got " + JsonTypeName(fieldsJson));
  // The field codecs cast this void pointer straight back to the registered type, whose address
  // may differ from its Component base.
  return fields.Load(cast(&c), fieldsJson, ctx);
}

Json TypeInfo::DumpFields(const Component& c, DumpContext& d) const {
  return fields.Dump(cast(const_cast<Component*>(&c)), d);
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, info] : byName_) out.push_back(name);
  return out;
}

// The maps' raw pointers stay good as types_ grows, since only the owning pointers move. A
// repeated name points to the newest type.
const TypeInfo& ComponentRegistry::Add(std::unique_ptr<TypeInfo> info) {
  const TypeInfo* p = info.get();
  byName_[p->name] = p;
  byType_[p->type] = p;
  types_.push_back(std::move(info));
  return *p;
}

}  // namespace sky
