/*
 * Keeps the registered behaviour types, findable by name or C++ type, and builds instances with
 * their fields loaded.
 */
#include "platform/animation/StateMachineBehaviour.h"

namespace sky {

BehaviourRegistry& BehaviourRegistry::Global() {
  // Constructed on the first call, so registration from static initialisers works too.
  static BehaviourRegistry registry;
  return registry;
}

const BehaviourTypeInfo* BehaviourRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const BehaviourTypeInfo* BehaviourRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const BehaviourTypeInfo& BehaviourRegistry::Add(std::unique_ptr<BehaviourTypeInfo> info) {
  const BehaviourTypeInfo* raw = info.get();
  // The maps hold plain pointers; they stay valid as types_ grows because only its unique_ptrs
  // move.
  byName_[raw->name] = raw;
  byType_[raw->type] = raw;
  types_.push_back(std::move(info));
  return *raw;
}

std::unique_ptr<StateMachineBehaviour> BehaviourRegistry::Create(const BehaviourTypeInfo& type, const Json& fields,
                                                                 LoadContext& c) const {
  std::unique_ptr<StateMachineBehaviour> behaviour = type.create();
  behaviour->typeName_ = type.name;
  // Null fields leave the type's own defaults in place.
  if (fields.is_null()) return behaviour;
  if (!fields.is_object()) {
    c.Fail("\"fields\" must be an object, got " + JsonTypeName(fields));
    return nullptr;
  }
  // The cast yields the address of the concrete type, which its field list expects. If loading
  // fails, the partly filled instance is destroyed.
  if (!type.fields.Load(type.cast(behaviour.get()), fields, c)) return nullptr;
  return behaviour;
}

}  // namespace sky
