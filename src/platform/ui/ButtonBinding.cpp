/*
 * Checks, runs and serializes the link from a button to a named operation. Problem and Call take
 * the same two routes, through a named component or the whole target. Call does nothing, without a
 * report, when the target or component is missing, so Button asks Problem first and logs the
 * reason. Load checks only the form of the entry; whether the operation exists is left to Problem,
 * once the scene's objects are there.
 */
#include "platform/ui/ButtonBinding.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
namespace {

// A component without type information counts as having no operations.
bool HasOperation(const Component& c, const std::string& op) {
  return c.typeInfo() && c.typeInfo()->FindOperation(op);
}

const char* const kKeys[] = {"target", "component", "operation", "int", "float", "string"};

}  // namespace

std::string ButtonBinding::Problem() const {
  if (!target) return "its target object is missing";
  const std::string on = " on '" + target->Path() + "'";
  if (operation.empty()) return "it names no operation";
  // Without a component name, one component that has the operation is enough for the binding to
  // pass.
  if (component.empty()) {
    for (const auto& c : target->components())
      if (HasOperation(*c, operation)) return {};
    return "no component" + on + " has an operation '" + operation + "'";
  }
  const Component* c = target->GetComponentByTypeName(component);
  if (!c) return "there is no component '" + component + "'" + on;
  if (!HasOperation(*c, operation)) return "'" + component + "'" + on + " has no operation '" + operation + "'";
  return {};
}

void ButtonBinding::Call() const {
  SceneObject* o = target.get();
  if (!o) return;
  if (component.empty()) {
    o->SendMessage(operation, argument);
  } else if (Component* c = o->GetComponentByTypeName(component)) {
    c->CallOperation(operation, argument);
  }
}

bool FieldCodec<ButtonBinding>::Load(const Json& j, ButtonBinding& v, LoadContext& c) {
  if (!j.is_object()) return c.Fail("expected a binding object, got " + JsonTypeName(j));
  // Refusing unknown keys makes a misspelt one fail the load instead of being silently dropped.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
      return c.Fail("unknown binding key \"" + it.key() + "\"");
  if (!j.contains("operation") || !j["operation"].is_string()) return c.Fail("a binding needs an \"operation\" string");
  v.operation = j["operation"].get<std::string>();
  if (j.contains("component") && !j["component"].is_string()) return c.Fail("binding \"component\" must be a type name");
  // An absent component becomes an empty name, which selects the route through the whole object.
  v.component = j.value("component", std::string());
  // The first key found wins: with "int": 3 and "string": "x" the argument is 3, and the string is
  // neither used nor checked. With none of the three, v.argument keeps what it held.
  if (j.contains("int")) {
    if (!FitsInt(j["int"])) return c.Fail("binding \"int\" must be an integer that fits 32 bits");
    v.argument = OperationArg::Int(j["int"].get<int>());
  } else if (j.contains("float")) {
    if (!IsFileNumber(j["float"])) return c.Fail("binding \"float\" must be a number of at most 1e9 in size");
    v.argument = OperationArg::Float(j["float"].get<float>());
  } else if (j.contains("string")) {
    if (!j["string"].is_string()) return c.Fail("binding \"string\" must be a string");
    v.argument = OperationArg::String(j["string"].get<std::string>());
  }
  // A missing target is passed on as null, and the handle codec's result becomes the result of the
  // whole load.
  return FieldCodec<Handle<SceneObject>>::Load(j.value("target", Json(nullptr)), v.target, c);
}

// An empty component is left out, and at most one argument key is written, chosen by kind, so Load
// finds the same kind again.
Json FieldCodec<ButtonBinding>::Dump(const ButtonBinding& v, DumpContext& d) {
  Json out = {{"target", FieldCodec<Handle<SceneObject>>::Dump(v.target, d)}, {"operation", v.operation}};
  if (!v.component.empty()) out["component"] = v.component;
  switch (v.argument.kind) {
    case OperationArg::Kind::Int: out["int"] = v.argument.intValue; break;
    case OperationArg::Kind::Float: out["float"] = v.argument.floatValue; break;
    case OperationArg::Kind::String: out["string"] = v.argument.stringValue; break;
    case OperationArg::Kind::None: break;
  }
  return out;
}

}  // namespace sky
