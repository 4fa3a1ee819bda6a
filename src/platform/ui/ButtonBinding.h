#pragma once
// One thing a button does when clicked: call a named operation on a component of a
// target object, with an optional int, float or string argument. In scene files:
//   "onClick": [ { "target": {"object": "GameController"}, "component": "LevelManager",
//                  "operation": "PlayLevel", "int": 3 } ]
// Without "component" the operation is sent to every component of the target that has it.
#include <string>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/OperationArg.h"

namespace sky {

struct ButtonBinding {
  Handle<SceneObject> target;
  std::string component;
  std::string operation;
  OperationArg argument;

  // Why the binding cannot run, or empty when it can.
  std::string Problem() const;
  void Call() const;
};

template <>
struct FieldCodec<ButtonBinding> {
  static bool Load(const Json& j, ButtonBinding& v, LoadContext& c);
  static Json Dump(const ButtonBinding& v, DumpContext& d);
};

}  // namespace sky
