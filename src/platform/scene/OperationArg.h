#pragma once
// The optional argument of a named operation (button bindings, animation events).
#include <string>

namespace sky {

struct OperationArg {
  enum class Kind { None, Int, Float, String };
  Kind kind = Kind::None;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;

  static OperationArg None() { return {}; }
  static OperationArg Int(int v) { OperationArg a; a.kind = Kind::Int; a.intValue = v; return a; }
  static OperationArg Float(float v) { OperationArg a; a.kind = Kind::Float; a.floatValue = v; return a; }
  static OperationArg String(std::string v) { OperationArg a; a.kind = Kind::String; a.stringValue = std::move(v); return a; }
};

}  // namespace sky
